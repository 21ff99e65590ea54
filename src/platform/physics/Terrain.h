#pragma once

#include <memory>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/physics/TerrainData.h"
#include "platform/scene/Component.h"

namespace rc {

// A height-map terrain whose lower corner sits at its object's position; its rotation and scale are not
// used. The height map is shared: copies of the component (Instantiate) use the same TerrainData. A
// TerrainCollider on the same object makes it solid and lets ray casts hit it.
class Terrain final : public Component {
public:
    std::shared_ptr<TerrainData> terrainData;

    // A terrain without data gets a default map, so that it is never left without one.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The terrain enabled last among those still enabled; nullptr when none is.
    static Terrain* activeTerrain();

    // Surface height under a world position, in world units above the terrain's position (h × size.y, as
    // common engines report it); positions off the map take the nearest edge.
    float SampleHeight(Vector3 worldPosition) const;
    Vector3 GetPosition() const;
    // Fractional sample coordinates (x, z) of a world position: 0 at the lower corner, resolution − 1 at the
    // far edge.
    Vector2 WorldToHeightmap(Vector3 worldPosition) const;
    // The world position of the surface at fractional sample coordinates.
    Vector3 HeightmapToWorld(float x, float z) const;
    // Normalised map coordinates (u, v) of a world position: 0..1 across the map.
    Vector2 WorldToNormalized(Vector3 worldPosition) const;
};

}  // namespace rc
