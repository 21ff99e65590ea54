#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ray.h"

namespace rc {

class BodySync;
class BulletScene;
struct ColliderSlot;
struct RaycastHit;

// The ray casts: terrains through their own intersection (hit only from above, their maps read in place),
// everything else through Bullet's ray test, the nearer hit winning. A cast may first have the colliders it
// can hit brought to their transforms.
class RayQueries {
public:
    RayQueries(BulletScene& scene, BodySync& sync);
    ~RayQueries();
    RayQueries(const RayQueries&) = delete;
    RayQueries& operator=(const RayQueries&) = delete;

    // The nearest hit within maxDistance on a collider whose object's layer is in layerMask; `hit` (when
    // given) is written only when there is one. Rays that are not finite are refused and hit nothing.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit, bool triggers, bool sync);
    // Every collider the ray meets (the nearest point of each), nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, bool triggers,
                                       bool sync);

private:
    // Rays straight down, and all others.
    bool RaycastDown(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit, bool triggers,
                     bool sync);
    [[gnu::noinline]] bool RaycastAny(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                                      bool triggers, bool sync);
    // The rare turns of a ray straight down, out of line.
    [[gnu::noinline, gnu::cold]] static bool Refused(const Ray& ray, float maxDistance);
    [[gnu::noinline]] void SyncForQuery(int layerMask, bool triggers);
    [[gnu::noinline]] bool FinishWithBullet(const Ray& ray, int layerMask, bool triggers, float reach,
                                            RaycastHit& best, ColliderSlot* bestSlot);
    // Names the hit collider (and body) of the nearest hit, if there is one.
    static bool Finish(RaycastHit& best, const ColliderSlot* bestSlot);

    // Bullet's ray test (terrains left out) for a hit within reach, nearer than the one in `best` when slot
    // is set; a hit replaces both.
    bool RaycastBullet(const Ray& ray, int layerMask, bool triggers, float reach, RaycastHit& best,
                       ColliderSlot*& slot);
    static bool RaycastTerrain(const ColliderSlot& terrain, const Ray& ray, float maxDistance,
                               RaycastHit& hit);

    BulletScene& scene_;
    BodySync& sync_;
    std::unique_ptr<RaycastHit> scratchHit_;  // where Raycast writes when the caller wants no hit
};

}  // namespace rc
