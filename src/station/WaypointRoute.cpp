/*
 * Treats the waypoints as a closed polyline measured by distance. Points() rebuilds the live
 * positions on each call, Length() sums the legs with the closing one, and PositionAt() wraps a
 * distance into that length and walks the legs to interpolate.
 */
#include "station/WaypointRoute.h"

#include <cmath>

namespace rc {

void WaypointRoute::Settings(SettingList<WaypointRoute>& s) {
    s.Add("waypoints", &WaypointRoute::waypoints);
}

std::vector<Vector3> WaypointRoute::Points() const {
    std::vector<Vector3> out;
    for (const Ref<Transform>& w : waypoints)
        if (w) out.push_back(w->position());
    return out;
}

float WaypointRoute::Length() const {
    const std::vector<Vector3> p = Points();
    if (p.size() < 2) return 0;
    float total = 0;
    for (std::size_t i = 0; i < p.size(); ++i) total += Vector3::Distance(p[i], p[(i + 1) % p.size()]);
    return total;
}

Vector3 WaypointRoute::PositionAt(float distance) const {
    const std::vector<Vector3> p = Points();
    if (p.empty()) return Vector3::Zero();
    const float length = Length();
    if (length <= 0 || !std::isfinite(distance)) return p.front();
    // fmod keeps the sign of its input: on a path of length 10, -3 stays -3 and becomes 7 below.
    float d = std::fmod(distance, length);
    if (d < 0) d += length;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector3 a = p[i], b = p[(i + 1) % p.size()];
        const float leg = Vector3::Distance(a, b);
        // Coincident waypoints give a leg of 0, which must not become a divisor.
        if (d <= leg && leg > 0) return Vector3::LerpUnclamped(a, b, d / leg);
        d -= leg;
    }
    // Reached when rounding leaves a remainder just past the closing leg, which ends at the first
    // waypoint.
    return p.front();
}

}  // namespace rc
