/*
 * Finds paths over the ground, builds road objects along them and levels the terrain beneath.
 * PlotPath and RoadKnots set the step limit and snap distance on the designer, then March extends
 * the path from both ends, asking Sample for each next point; PlotRoadGameObject turns such knots
 * into a Road. The flattening methods pass their points, highest first, to WritePatch, which sets
 * one square of heights per point. Settings, limits and the last hit are the designer's fields, so
 * each plot overwrites those of the one before.
 */
#include "designer/RoadPlotter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "designer/ZoZiDesigner.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Primitive.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadUtils.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {

// Degrees between two vectors; 0 when either is (nearly) zero.
float AngleBetween(Vector3 u, Vector3 v) {
    const float norms = std::sqrt(u.SqrMagnitude() * v.SqrMagnitude());
    if (norms < 1e-15f) return 0;
    // Rounding can push the quotient slightly past 1, where the arc cosine is not a number, hence
    // the clamp. The factor turns radians into degrees.
    return PortableMath::Acos(std::clamp(Vector3::Dot(u, v) / norms, -1.0f, 1.0f)) * 57.29578f;
}

// The whole number of marching steps over `distance`: the most negative integer when the quotient is not a
// number an int can hold (a zero reach).
int StepCount(float distance, float reach) {
    // A distance of 55 with a reach of 10 gives 5. The most negative integer makes the loop in
    // March run zero times.
    const float q = std::floor(distance / reach);
    if (!std::isfinite(q) || q < static_cast<float>(INT_MIN) || q >= static_cast<float>(INT_MAX))
        return INT_MIN;
    return static_cast<int>(q);
}

bool KnownStrategy(HeightSample s) {
    // An enum variable can hold a number that names none of its values; March takes no sample for
    // those.
    return s == HeightSample::EvenElevation || s == HeightSample::MinElevationDiff ||
           s == HeightSample::MinElevation;
}

// Many rays in a row over a scene that does not move: sync the colliders once, not before every ray.
class BatchedQueries {
public:
    explicit BatchedQueries(PhysicsWorld& world) : world_(world), saved_(world.autoSyncTransforms) {
        // The sync has to come before automatic syncing is turned off, or the rays would meet
        // colliders at outdated places.
        world_.SyncTransforms();
        world_.autoSyncTransforms = false;
    }
    // Puts back the value found, not simply true, so a caller that had already turned syncing off
    // keeps it off.
    ~BatchedQueries() { world_.autoSyncTransforms = saved_; }
    BatchedQueries(const BatchedQueries&) = delete;
    BatchedQueries& operator=(const BatchedQueries&) = delete;

private:
    PhysicsWorld& world_;
    bool saved_;
};

std::string VectorText(Vector3 v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::vector<Vector3> HighestFirst(std::vector<Vector3> points) {
    // Patches written later overwrite earlier ones, so where two overlap the lower point decides
    // the ground. The stable sort keeps points of equal height in path order.
    std::stable_sort(points.begin(), points.end(), [](Vector3 a, Vector3 b) { return a.y > b.y; });
    return points;
}

}  // namespace

// ---- Marching over the terrain --------------------------------------------------------------------------

Vector3 RoadPlotter::Sample(HeightSample strategy, Vector3 srt, Vector3 dst) {
    ZoZiDesigner& d = designer_;
    // Casts nSample rays straight down along an arc ahead of srt and picks one hit by the
    // strategy. The arc runs from 45 degrees on one side of the heading to 45 on the other, at
    // fovRange times the square root of 2: a range of 10 samples about 14.1 away.
    const float f = d.fovRange;
    const int n = d.nSample;
    const Vector3 D{dst.x - srt.x, 0, dst.z - srt.z};
    const float length = D.Magnitude();
    // When the two points share the same x and z there is no heading; a zero direction avoids the
    // division and makes every ray fall at srt.
    const Vector3 dir = length > 1e-5f ? D / length : Vector3::Zero();
    const Vector3 side = Vector3::Cross(dir, Vector3::Up());
    const Vector3 A = f * dir + f * side;
    const Vector3 B = f * dir - f * side;
    const Vector3 axis = Vector3::Cross(A, B);
    Quaternion R = Quaternion::Identity();
    // n rays have n - 1 gaps, so five rays over 90 degrees turn by 22.5 each. A single ray would
    // divide by zero, and a zero axis gives no rotation.
    if (n > 1 && axis.SqrMagnitude() > 0)
        R = Quaternion::AngleAxis(AngleBetween(A, B) / static_cast<float>(n - 1), axis);

    Vector3 best = ZoZiDesigner::kNotFound;
    float bestAngle = 360;
    float bestScore = Mathf::kInfinity;
    float step = 0;
    if (strategy == HeightSample::EvenElevation)
        step = std::fabs(srt.y - dst.y) / (Vector3::Distance(srt, dst) / f);

    PhysicsWorld& physics = PhysicsWorld::Of(d.engine());
    Vector3 c = A;
    for (int k = 0; k < n; ++k) {
        // The ray starts slopeHeight above srt, so ground that rises higher than that within one
        // step is not found from here.
        const Ray ray{srt + c + Vector3{0, d.slopeHeight, 0}, Vector3::Down()};
        RaycastHit result;
        if (physics.Raycast(ray, Mathf::kInfinity, d.roadMask, &result)) {
            d.sampleHit = result;
            const Vector3 p = result.point;
            // The angle off the heading, measured on the level so that slopes do not count.
            const float w = AngleBetween(D, {p.x - srt.x, 0, p.z - srt.z});
            bool accept = false;
            float score = 0;
            switch (strategy) {
                case HeightSample::MinElevation:
                    score = std::fabs(std::floor(p.y));
                    // Both conditions must hold: once a ray has been accepted, a later one that
                    // strays further from the heading loses even with a better score.
                    accept = w <= bestAngle && score <= bestScore;
                    break;
                case HeightSample::MinElevationDiff:
                    // Whole units only: climbs of 0.4 and 0.9 both score 0, and the angle then
                    // decides.
                    score = std::fabs(std::floor(p.y - srt.y));
                    accept = w <= bestAngle && score <= bestScore;
                    break;
                case HeightSample::EvenElevation:
                    score = std::fabs(std::floor(p.y - srt.y) - step);
                    // Here the score leads and the angle only breaks ties. With a step of 3, a
                    // climb of 3.7 floors to 3 and scores 0.
                    accept = score < bestScore || (w < bestAngle && score == bestScore);
                    break;
            }
            if (accept) {
                best = p;
                bestAngle = w;
                bestScore = score;
            }
        }
        c = R * c;
    }
    // The best point is still kNotFound when no hit was accepted; the comparison allows a distance
    // of about 1e-5.
    if ((best - ZoZiDesigner::kNotFound).SqrMagnitude() < 9.9999994e-11f)
        Log::Warning("No position found in sampling");
    return best;
}

void RoadPlotter::March(Vector3& front, Vector3& back, std::vector<Vector3>& forward,
                        std::vector<Vector3>& backward) {
    ZoZiDesigner& d = designer_;
    // Holds for the whole march, whose rays all meet the same unmoved scene.
    BatchedQueries batch(PhysicsWorld::Of(d.engine()));
    bool frontsTurn = true;
    for (int i = 0; i < d.dSample; ++i) {
        // The ends count as joined once they are within dSnap, which both callers set to two
        // ranges; dSample bounds the steps if they never get that close.
        if (Vector3::Distance(back, front) <= d.dSnap) break;
        if (!KnownStrategy(d.sampleType)) continue;
        if (frontsTurn) {
            // Each end heads for the other's latest position, not its starting point, so the two
            // halves bend towards each other.
            front = Sample(d.sampleType, front, back);
            forward.push_back(front);
        } else {
            back = Sample(d.sampleType, back, front);
            backward.push_back(back);
        }
        frontsTurn = !frontsTurn;
    }
}

std::vector<Vector3> RoadPlotter::PlotPath(const GraphNode& srtNode, const GraphNode& dstNode) {
    ZoZiDesigner& d = designer_;
    Vector3 front = srtNode.position();
    Vector3 back = dstNode.position();
    Log::Info("Plotting " + srtNode.name() + " " + VectorText(front) + " " + dstNode.name() + " " +
              VectorText(back));
    std::vector<Vector3> forward{front};
    std::vector<Vector3> backward{back};
    d.dSample = StepCount(Vector3::Distance(front, back), d.fovRange);
    d.dSnap = 2 * d.fovRange;
    March(front, back, forward, backward);
    // The backward half was collected from the destination, so it is appended in reverse: A, a1,
    // a2 and B, b1 become A, a1, a2, b1, B.
    forward.insert(forward.end(), backward.rbegin(), backward.rend());
    return forward;
}

std::vector<Vector3> RoadPlotter::RoadKnots(Vector3 s, Vector3 e) {
    ZoZiDesigner& d = designer_;
    const Vector3 dir = (e - s).Normalized();
    const float w = d.curRoadWidth;
    // Moves each end towards the other by half the road width, so a level road 8 wide begins 4
    // from the node's centre. The heights stay those of the nodes.
    const Vector3 start{s.x + dir.x * w / 2, s.y, s.z + dir.z * w / 2};
    const Vector3 end{e.x - dir.x * w / 2, e.y, e.z - dir.z * w / 2};
    d.dSample = StepCount(Vector3::Distance(start, end), d.fovRange);
    d.dSnap = 2 * d.fovRange;
    // The march begins one unit inside each end, so the road leaves and reaches its nodes along
    // the straight line between them.
    Vector3 front = start + dir;
    Vector3 back = end - dir;
    std::vector<Vector3> knots{front};
    std::vector<Vector3> backward{back};
    March(front, back, knots, backward);
    knots.insert(knots.end(), backward.rbegin(), backward.rend());
    knots.push_back(end - dir);
    knots.push_back(end);
    // Added last because March appends to this same list; in front it makes the order start, start
    // + dir, the marched points, then the end.
    knots.insert(knots.begin(), start);
    return knots;
}

// ---- Plotted roads --------------------------------------------------------------------------------------

SceneObject& RoadPlotter::PlotRoadGameObject(const SceneObject& srtNode, const SceneObject& dstNode,
                                             const std::string& roadName) {
    ZoZiDesigner& d = designer_;
    std::vector<Vector3> knots = RoadKnots(srtNode.transform().position(), dstNode.transform().position());
    const float w = d.curRoadWidth;
    // Smoothing precedes the terrain fit, so the fit works on the points of the finished curve and
    // not just on its knots.
    if (d.useCurve) knots = RoadUtils::BSpline(knots, static_cast<float>(d.segmentLength));
    if (!d.smoothRoads) AdjustPathToTerrainHeight(knots);

    SceneObject& object = d.engine().CreateObject("Road");
    Road& road = object.AddComponent<Road>([&](Road& r) {
        // A width that is not finite and positive is ignored, and the road keeps the one it was
        // created with.
        if (std::isfinite(w) && w > 0) r.width = w;
    });
    object.tag = d.roadTag;
    road.Replot(knots);
    object.name = roadName;
    // Without a terrain the road is raised by 0.11. WritePatch aims the ground 0.11 below its
    // points, which gives the same gap where there is one.
    if (!d.terr) object.transform().SetPosition(object.transform().position() + Vector3{0, 0.11f, 0});
    return object;
}

void RoadPlotter::AdjustPathToTerrainHeight(std::vector<Vector3>& path) {
    ZoZiDesigner& d = designer_;
    PhysicsWorld& physics = PhysicsWorld::Of(d.engine());
    for (Vector3& p : path) {
        RaycastHit result;
        // Uses the default raycast mask, not roadMask, so something other than terrain may be hit
        // first; the tag test below then leaves the point as it was, as does a miss.
        if (!physics.Raycast({{p.x, p.y + d.slopeHeight, p.z}, Vector3::Down()}, Mathf::kInfinity,
                             Layers::kDefaultRaycastMask, &result))
            continue;
        d.sampleHit = result;
        if (result.collider->sceneObject().tag != d.terrainTag) continue;
        p = result.point;
        Primitive::Create(d.engine(), PrimitiveType::Cube).transform().SetPosition(result.point);
    }
}

// ---- Flattening -----------------------------------------------------------------------------------------

bool RoadPlotter::RequireTerrain() {
    ZoZiDesigner& d = designer_;
    if (const Terrain* t = d.terr.Get(); t && t->terrainData) return true;
    // The flag is kept on the designer, so the warning appears once however many plotters ask.
    if (!d.terrainWarned_) {
        d.terrainWarned_ = true;
        Log::Warning("ZoZiDesigner: no terrain, so roads do not flatten the ground");
    }
    return false;
}

void RoadPlotter::WritePatch(Vector3 p, bool damped) {
    ZoZiDesigner& d = designer_;
    // Relies on RequireTerrain having succeeded just before; neither the terrain nor its data is
    // checked here.
    Terrain& t = *d.terr;
    TerrainData& data = *t.terrainData;
    const Vector3 T = t.GetPosition();
    const Vector3 S = data.size();
    // Heights are stored as a share of the terrain's full height: a point at 30.11 on a terrain at
    // 0 that is 600 high gives 30 / 600 = 0.05. The damper is added after the division, so it is a
    // share too.
    float h = (p.y - T.y - 0.11f) / S.y;
    if (damped) h += d.heightDamper;
    d.desiredHeight = h;
    // From world position to sample index: 250 along a terrain 1000 wide with resolution 513 is
    // 128.25, cut to 128 below.
    const double fx = static_cast<double>((p.x - T.x) / S.x * static_cast<float>(d.xResolution));
    const double fz = static_cast<double>((p.z - T.z) / S.z * static_cast<float>(d.zResolution));
    // Far off the map (or not a number): no sample of it is near the point.
    if (!(std::fabs(fx) < 1e9 && std::fabs(fz) < 1e9)) return;
    const int a = d.terrainHeightArea;
    if (a <= 0) return;
    // Centres a square of a samples on the point: a = 5 at sample 128 covers 126 to 130.
    const long x0 = static_cast<long>(fx) - a / 2, z0 = static_cast<long>(fz) - a / 2;
    // A patch that reaches past the map's edge keeps the part that lies on it.
    const long resolution = data.heightmapResolution();
    // With x0 = -2 and a = 5, samples 0 to 2 remain. A patch wholly off the map ends up with no
    // width or depth and is dropped.
    const long xa = std::max(x0, 0L), za = std::max(z0, 0L);
    const long xb = std::min(x0 + a, resolution), zb = std::min(z0 + a, resolution);
    if (xb <= xa || zb <= za) return;
    // Rows run along z and the entries within a row along x.
    const std::vector<std::vector<float>> block(static_cast<size_t>(zb - za),
                                                std::vector<float>(static_cast<size_t>(xb - xa), h));
    data.SetHeights(static_cast<int>(xa), static_cast<int>(za), block);
}

void RoadPlotter::DropTerrainAtVectors(const std::vector<Vector3>& points) {
    if (!RequireTerrain()) return;
    for (const Vector3& p : HighestFirst(points)) WritePatch(p, true);
}

// Takes the points by value because the routine outlives the call that starts it; the designer is
// held by reference and has to exist until it ends.
Routine RoadPlotter::PreviewTerrainAtVectors(ZoZiDesigner& designer, std::vector<Vector3> points) {
    RoadPlotter plotter(designer);
    points = HighestFirst(std::move(points));
    for (size_t i = 0;; ++i) {
        // Checked again after each wait, since the terrain may go or updateTerrain be set in the
        // meantime. Running out of points leaves the same way, so each of these endings calls
        // FinishPreview.
        if (i >= points.size() || designer.updateTerrain || !plotter.RequireTerrain()) {
            designer.FinishPreview();
            co_return;
        }
        plotter.WritePatch(points[i], false);
        co_await WaitForSeconds(designer.delay);
    }
}

void RoadPlotter::UpdateTerrainToAllPaths() {
    ZoZiDesigner& d = designer_;
    if (!RequireTerrain()) return;
    // Starts again from the saved heights, so ground levelled for a road that has since moved or
    // gone comes back. Heights saved from other terrain data are not written.
    if (d.snapshotData_ && d.snapshotData_ == d.terr->terrainData)
        d.snapshotData_->SetHeights(0, 0, d.originalHeights);
    const std::vector<SceneObject*> roads = d.engine().FindObjectsWithTag("Road");
    Log::Info("Upated All Paths: " + std::to_string(roads.size()));
    std::vector<Vector3> points;
    for (const SceneObject* object : roads) {
        const Road* road = object->GetComponent<Road>();
        if (!road) {
            Log::Warning("ZoZiDesigner: \"" + object->name +
                         "\" is tagged Road but is no road; it is left out");
            continue;
        }
        points.insert(points.end(), road->points.begin(), road->points.end());
    }
    Log::Info("All Points: " + std::to_string(points.size()));
    // The points of all roads go in as one list, so highest first holds across roads: where two
    // cross, the lower one sets the ground.
    DropTerrainAtVectors(points);
}

}  // namespace rc
