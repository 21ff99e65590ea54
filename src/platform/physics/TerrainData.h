#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace rc {

// The height map of a terrain: a square grid of heights 0..1 of the terrain's height range, and the size in
// world units it covers (x width, y height range, z length). Sample (x, z) of a terrain whose lower corner is
// at T lies at (T.x + x × scale.x, T.y + h × size.y, T.z + z × scale.z), scale being heightmapScale().
//
// Each cell is split into two triangles by the diagonal from (x + 1, z) to (x, z + 1), as Bullet's height
// field splits it, so interpolated heights, ray casts and the collider's contacts all see one surface. The
// heights are kept row by row in one block that the terrain collider hands to Bullet as it is: a write is
// seen by contacts and ray casts at once. Terrains hold their data through a shared_ptr, so scenes can share
// a map or put a saved one back.
class TerrainData {
public:
    static constexpr int kMinResolution = 33;
    static constexpr int kMaxResolution = 4097;
    static constexpr float kMinExtent = 1e-3f;

    // 33 × 33 samples over 1000 × 600 × 1000.
    TerrainData();
    TerrainData(int heightmapResolution, Vector3 size);

    int heightmapResolution() const { return resolution_; }
    // A value of 2^n + 1 from 33 to 4097; any other is replaced by the nearest such one, with a warning. All
    // heights become 0.
    void SetHeightmapResolution(int resolution);
    Vector3 size() const { return size_; }
    // Extents below kMinExtent (or not finite) are raised to it, with a warning.
    void SetSize(Vector3 size);
    // World units from one sample to the next along x and z; the height range in y.
    Vector3 heightmapScale() const;

    // The block of heights 0..1 with lower corner (xBase, zBase), indexed [z][x]. A block that reaches
    // outside the map, or has no extent, is refused with an error and the result is empty.
    std::vector<std::vector<float>> GetHeights(int xBase, int zBase, int width, int length) const;
    // Writes a block indexed [z][x] at its lower corner. Values are clamped to 0..1 (NaN writes 0, with a
    // warning). A block that reaches outside the map or has rows of different lengths is refused with an
    // error and nothing changes; false then. An empty block writes nothing.
    bool SetHeights(int xBase, int zBase, const std::vector<std::vector<float>>& heights);

    // One sample in world units above the terrain's position (h × size.y); indices are clamped to the map.
    float GetHeight(int x, int z) const;
    // The surface height at normalised coordinates (0..1 across the map along x and z, clamped), in world
    // units above the terrain's position.
    float GetInterpolatedHeight(float u, float v) const;
    // The unit normal of the surface triangle under normalised coordinates (u, v).
    Vector3 GetInterpolatedNormal(float u, float v) const;

    // First hit of the ray on the upper side of the surface of a terrain placed at `position`, within
    // maxDistance: fills the hit's distance, point and normal. Rays from below pass through, as they do
    // through terrains in common engines. Vertical rays look at one cell; others walk the cells under the
    // ray's ground track. The point is worked out in double precision, not as origin + distance × direction,
    // so it stays exact for rays cast from far above.
    bool Raycast(Vector3 position, const Ray& ray, float maxDistance, RaycastHit& hit) const;
    // The same for a ray straight down from `origin`, its direction (0, down, 0) with down < 0.
    bool RaycastDown(Vector3 position, Vector3 origin, float down, float maxDistance, RaycastHit& hit) const;

    // Every height, row z starting at z × resolution; the block Bullet reads.
    const float* heights() const { return heights_.data(); }
    // Tells maps apart for as long as the process runs (addresses can be reused).
    uint64_t id() const { return id_; }
    // Rises with every write of heights.
    uint64_t version() const { return version_; }
    // Rises when the resolution or the size changes: colliders rebuild their shape then.
    uint64_t layoutVersion() const { return layoutVersion_; }

private:
    // Surface height 0..1 in cell (ix, iz) at fractions (fx, fz), with the slopes of that triangle per cell
    // along x and z.
    template <class T>
    [[gnu::always_inline]] inline T CellHeight(int ix, int iz, T fx, T fz, T& slopeX, T& slopeZ) const;
    float NormalizedHeightAt(float u, float v, float& slopeX, float& slopeZ) const;
    Vector3 NormalFromSlopes(float slopeX, float slopeZ) const;
    // Rays that are not vertical: the walk along the cells. Kept out of line so that the vertical case, the
    // one cast by the thousand, stays a short function.
    [[gnu::noinline]] bool RaycastAcross(Vector3 position, const Ray& ray, float maxDistance,
                                         RaycastHit& hit) const;

    void UpdateScales();

    int resolution_ = kMinResolution;
    Vector3 size_{1000, 600, 1000};
    // From the resolution and size: cells per world unit along x and z, and the height range per cell
    // width, which turn slopes per cell into normals.
    double cellsPerUnitX_ = 0, cellsPerUnitZ_ = 0;
    // Cells along each side, and the index of the last one.
    double cellCount_ = 0;
    int lastCell_ = 0;
    float riseX_ = 0, riseZ_ = 0;
    std::vector<float> heights_;
    uint64_t id_;
    uint64_t version_ = 0;
    uint64_t layoutVersion_ = 0;
};

// Inline, so that callers casting rays by the thousand compile the vertical case into their loop.
inline bool TerrainData::Raycast(Vector3 position, const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Vector3 d = ray.direction;
    if (d.x != 0 || d.z != 0) return RaycastAcross(position, ray, maxDistance, hit);
    // Straight up never meets the upper side.
    return d.y < 0 && RaycastDown(position, ray.origin, d.y, maxDistance, hit);
}

inline bool TerrainData::RaycastDown(Vector3 position, Vector3 origin, float down, float maxDistance,
                                     RaycastHit& hit) const {
    // A reach below 0 (or NaN) needs no test of its own: no distance passes the one at the end.
    const double gx = (static_cast<double>(origin.x) - position.x) * cellsPerUnitX_;
    const double gz = (static_cast<double>(origin.z) - position.z) * cellsPerUnitZ_;
    if (!(gx >= 0 && gz >= 0 && gx <= cellCount_ && gz <= cellCount_)) return false;
    const int ix = std::min(static_cast<int>(gx), lastCell_), iz = std::min(static_cast<int>(gz), lastCell_);
    // The cell and the fractions within it come from double-precision grid coordinates, so the origin's
    // precision carries through; the rest is exact enough in floats (a few 1e-6 of the height range).
    float slopeX, slopeZ;
    const float h =
        CellHeight(ix, iz, static_cast<float>(gx - ix), static_cast<float>(gz - iz), slopeX, slopeZ);
    const float surface = position.y + h * size_.y;
    const float t = down == -1 ? origin.y - surface : (origin.y - surface) / -down;
    if (!(t >= 0 && t <= maxDistance)) return false;
    hit.distance = t;
    hit.point = {origin.x, surface, origin.z};
    hit.normal = NormalFromSlopes(slopeX, slopeZ);
    return true;
}

template <class T>
T TerrainData::CellHeight(int ix, int iz, T fx, T fz, T& slopeX, T& slopeZ) const {
    const std::size_t r = static_cast<std::size_t>(resolution_);
    const float* p = &heights_[static_cast<std::size_t>(iz) * r + static_cast<std::size_t>(ix)];
    // The lower triangle holds (ix, iz), the upper one (ix + 1, iz + 1). Rays fall on either at random, so
    // the triangle's samples are picked by an offset of 0 or 1 row and column, not by a branch: lower:
    // corner p[0], slopes p[1] - p[0] and p[r] - p[0]; upper: corner p[r + 1], slopes p[r + 1] - p[r] and
    // p[r + 1] - p[1].
    const std::size_t up = fx + fz <= 1 ? 0 : 1;
    const T corner = p[up * (r + 1)];
    slopeX = static_cast<T>(p[up * r + 1]) - static_cast<T>(p[up * r]);
    slopeZ = static_cast<T>(p[r + up]) - static_cast<T>(p[up]);
    // Subtracting 0 leaves a fraction as it is, so the lower triangle's sum is the same as without offsets.
    const T shift = static_cast<T>(up);
    return corner + slopeX * (fx - shift) + slopeZ * (fz - shift);
}

inline Vector3 TerrainData::NormalFromSlopes(float slopeX, float slopeZ) const {
    const float x = -slopeX * riseX_, z = -slopeZ * riseZ_;
    const float square = x * x + 1.0f + z * z;
#if defined(__SSE2__)
    // The same correctly rounded root, without the library call std::sqrt keeps for negative arguments
    // (this one is at least 1): no call on the ray's path.
    const float inverseLength = 1.0f / _mm_cvtss_f32(_mm_sqrt_ps(_mm_set1_ps(square)));
#else
    const float inverseLength = 1.0f / std::sqrt(square);
#endif
    return {x * inverseLength, inverseLength, z * inverseLength};
}

}  // namespace rc
