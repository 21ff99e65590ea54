#include "platform/geometry/Vector2z.h"

namespace rc {

Vector2z Vector2z::Lerp(const Vector2z& a, const Vector2z& b, float val) {
    // A NaN val is neither below 0 nor above 1 and passes through, as the plain comparisons have it.
    const float t = val < 0 ? 0 : (val > 1 ? 1 : val);
    return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
}

bool SettingText<Vector2z>::Parse(std::string_view t, Vector2z& v) {
    Vector2 plane = v.vector2();
    if (!SettingText<Vector2>::Parse(t, plane)) return false;
    v.SetVector2(plane);
    return true;
}

}  // namespace rc
