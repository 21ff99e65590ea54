/*
 * Stores a square height map, checks what is written to it, and answers height, normal and ray
 * queries on its triangles. Changes of resolution or size go through UpdateScales, which derives
 * the factors the queries rely on and raises both version counters; a write of heights raises only
 * one. Point queries clamp to the map and read a single cell, while slanted rays are clipped to
 * the map's box and walked cell by cell in double precision.
 */
#include "platform/physics/TerrainData.h"
#include "platform/physics/SlabClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/RaycastHit.h"

namespace rc {

namespace {

// Starts at 1, so the first map's id is not 0; atomic, so maps made on different threads get
// different ids.
std::atomic<uint64_t> gNextId{1};

bool ValidResolution(int r) {
    if (r < TerrainData::kMinResolution || r > TerrainData::kMaxResolution) return false;
    const int n = r - 1;
    // True when n is a power of two: 65 gives 64 & 63 = 0, while 66 gives 65 & 64 = 64. The range
    // test above has already ruled out n = 0.
    return (n & (n - 1)) == 0;
}

int NearestResolution(int r) {
    int best = TerrainData::kMinResolution;
    // Tries 33, 65, 129 and so on up to 4097. The strict comparison keeps the smaller of two
    // equally near values, so 49 becomes 33; long long keeps the difference from overflowing for
    // extreme input.
    for (int v = TerrainData::kMinResolution; v <= TerrainData::kMaxResolution; v = (v - 1) * 2 + 1)
        if (std::abs(static_cast<long long>(v) - r) < std::abs(static_cast<long long>(best) - r)) best = v;
    return best;
}

float SafeExtent(float v) {
    return std::isfinite(v) && v >= TerrainData::kMinExtent ? v : TerrainData::kMinExtent;
}

// Copies one row of a block into the map, clamped to 0..1; true when it held NaN (written as 0). Kept
// simple enough for the compiler to turn into vector instructions.
bool ClampRow(float* __restrict dst, const float* __restrict src, std::size_t count) {
    int nan = 0;
    for (std::size_t x = 0; x < count; ++x) {
        const float v = src[x];
        // Only NaN differs from itself, and or-ing the result needs no branch in the loop.
        nan |= v != v;
        // NaN fails the first test and becomes 0.
        const float low = v > 0.0f ? v : 0.0f;
        dst[x] = low < 1.0f ? low : 1.0f;
    }
    return nan != 0;
}

std::string BlockText(int xBase, int zBase, long long width, long long length) {
    return std::to_string(width) + " x " + std::to_string(length) + " at (" + std::to_string(xBase) + ", " +
           std::to_string(zBase) + ")";
}

}  // namespace

TerrainData::TerrainData() : TerrainData(kMinResolution, {1000, 600, 1000}) {}

// The resolution is set while size_ still holds its default, so UpdateScales has a valid size to
// divide by on its first run.
TerrainData::TerrainData(int heightmapResolution, Vector3 size) : id_(gNextId++) {
    SetHeightmapResolution(heightmapResolution);
    SetSize(size);
}

void TerrainData::SetHeightmapResolution(int resolution) {
    if (!ValidResolution(resolution)) {
        const int nearest = NearestResolution(resolution);
        Log::Warning("terrain height map resolution " + std::to_string(resolution) + " is not 2^n + 1 from " +
                     std::to_string(kMinResolution) + " to " + std::to_string(kMaxResolution) + "; using " +
                     std::to_string(nearest));
        resolution = nearest;
    }
    resolution_ = resolution;
    // Clears the map even when the resolution stays the same, and may move the block, so pointers
    // taken from heights() before this must not be used afterwards.
    heights_.assign(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution), 0.0f);
    UpdateScales();
}

void TerrainData::SetSize(Vector3 size) {
    const Vector3 safe{SafeExtent(size.x), SafeExtent(size.y), SafeExtent(size.z)};
    if (!(safe == size)) Log::Warning("terrain size has an extent below the minimum; raised to fit");
    size_ = safe;
    UpdateScales();
}

// Must run after each change of resolution or size. With 33 samples over 1000 × 600 × 1000, there
// are 32 / 1000 = 0.032 cells per unit, and the rise is 600 × 0.032 = 19.2: a stored slope of 1
// per cell climbs 19.2 units per world unit.
void TerrainData::UpdateScales() {
    const int n = resolution_ - 1;
    cellsPerUnitX_ = n / static_cast<double>(size_.x);
    cellsPerUnitZ_ = n / static_cast<double>(size_.z);
    cellCount_ = n;
    lastCell_ = n - 1;
    riseX_ = static_cast<float>(size_.y * cellsPerUnitX_);
    riseZ_ = static_cast<float>(size_.y * cellsPerUnitZ_);
    ++layoutVersion_;
    ++version_;
}

Vector3 TerrainData::heightmapScale() const {
    // Divides by cells, not samples: 33 samples over 1000 units lie 1000 / 32 = 31.25 apart.
    const auto n = static_cast<float>(resolution_ - 1);
    return {size_.x / n, size_.y, size_.z / n};
}

std::vector<std::vector<float>> TerrainData::GetHeights(int xBase, int zBase, int width, int length) const {
    // The sums are taken in long long, so a huge base or extent cannot overflow int and pass the
    // test.
    if (xBase < 0 || zBase < 0 || width <= 0 || length <= 0 ||
        static_cast<long long>(xBase) + width > resolution_ ||
        static_cast<long long>(zBase) + length > resolution_) {
        Log::Error("GetHeights: block " + BlockText(xBase, zBase, width, length) + " is not inside the " +
                   std::to_string(resolution_) + " x " + std::to_string(resolution_) + " height map");
        return {};
    }
    std::vector<std::vector<float>> out(static_cast<std::size_t>(length));
    for (int z = 0; z < length; ++z) {
        const float* row = &heights_[static_cast<std::size_t>(zBase + z) * resolution_ + xBase];
        out[static_cast<std::size_t>(z)].assign(row, row + width);
    }
    return out;
}

bool TerrainData::SetHeights(int xBase, int zBase, const std::vector<std::vector<float>>& heights) {
    if (heights.empty() || heights.front().empty()) return true;
    const std::size_t width = heights.front().size();
    // Every check comes before the first write, so a refused block leaves the map as it was.
    for (const auto& row : heights)
        if (row.size() != width) {
            Log::Error("SetHeights: the rows of the block differ in length; nothing written");
            return false;
        }
    const auto length = static_cast<long long>(heights.size());
    const auto w = static_cast<long long>(width);
    if (xBase < 0 || zBase < 0 || xBase + w > resolution_ || zBase + length > resolution_) {
        Log::Error("SetHeights: block " + BlockText(xBase, zBase, w, length) + " reaches outside the " +
                   std::to_string(resolution_) + " x " + std::to_string(resolution_) +
                   " height map; nothing written");
        return false;
    }
    bool sawNaN = false;
    for (std::size_t z = 0; z < heights.size(); ++z)
        sawNaN |= ClampRow(&heights_[(static_cast<std::size_t>(zBase) + z) * resolution_ + xBase],
                           heights[z].data(), width);
    // The layout version stays, since neither the block's place nor its scale has changed.
    ++version_;
    if (sawNaN) Log::Warning("SetHeights: NaN heights were written as 0");
    return true;
}

float TerrainData::GetHeight(int x, int z) const {
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(z) * resolution_ + x] * size_.y;
}

// Neither u nor v may be NaN: std::clamp lets it through and the cast to int would be undefined.
// Both callers test for it first.
float TerrainData::NormalizedHeightAt(float u, float v, float& slopeX, float& slopeZ) const {
    const int n = resolution_ - 1;
    const float gx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(n);
    const float gz = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(n);
    // The far edge belongs to the last cell: with 33 samples, u = 1 gives gx = 32, cell 31 and
    // fraction 1. Cell 32 would need a sample beyond the row.
    const int ix = std::min(static_cast<int>(gx), n - 1), iz = std::min(static_cast<int>(gz), n - 1);
    return CellHeight(ix, iz, gx - static_cast<float>(ix), gz - static_cast<float>(iz), slopeX, slopeZ);
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    if (!std::isfinite(u) || !std::isfinite(v)) return 0;
    float sx, sz;
    return NormalizedHeightAt(u, v, sx, sz) * size_.y;
}

Vector3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    if (!std::isfinite(u) || !std::isfinite(v)) return Vector3::Up();
    float sx, sz;
    NormalizedHeightAt(u, v, sx, sz);
    return NormalFromSlopes(sx, sz);
}

// Clips the ray to the map's box, then visits the cells under it in the order it crosses them and
// tests both triangles of each. Raycast sends only rays with some x or z motion here.
bool TerrainData::RaycastAcross(Vector3 position, const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const int n = resolution_ - 1;
    const Vector3 d = ray.direction;
    // Grid space: one unit per cell along x and z, the height range as 0..1 in y. The ray parameter stays in
    // world units, since the map is an affine image of the grid.
    const double sx = static_cast<double>(size_.x) / n, sz = static_cast<double>(size_.z) / n;
    const double sy = size_.y;
    const double ox = (ray.origin.x - position.x) / sx, oz = (ray.origin.z - position.z) / sz;
    const double oy = (ray.origin.y - position.y) / sy;
    const double dx = d.x / sx, dz = d.z / sz, dy = d.y / sy;
    double t0 = 0, t1 = maxDistance;
    if (!SlabClip<double>(ox, dx, 0, n, t0, t1) || !SlabClip<double>(oz, dz, 0, n, t0, t1) ||
        !SlabClip<double>(oy, dy, 0, 1, t0, t1))
        return false;

    // A ray entering at the far side has g = n, which the clamp puts in cell n − 1; rounding just
    // below 0 gives cell 0.
    auto cellOf = [n](double g) { return std::clamp(static_cast<int>(std::floor(g)), 0, n - 1); };
    int ix = cellOf(ox + dx * t0), iz = cellOf(oz + dz * t0);
    const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double deltaX = dx != 0 ? 1.0 / std::abs(dx) : kNever;
    const double deltaZ = dz != 0 ? 1.0 / std::abs(dz) : kNever;
    double nextX = dx != 0 ? ((dx > 0 ? ix + 1 : ix) - ox) / dx : kNever;
    double nextZ = dz != 0 ? ((dz > 0 ? iz + 1 : iz) - oz) / dz : kNever;
    // Slack in cell units, so that rounding does not let a ray slip between two triangles along
    // their shared edge.
    constexpr double kEdge = 1e-7;

    for (;;) {
        const float* row0 = &heights_[static_cast<std::size_t>(iz) * resolution_ + ix];
        const float* row1 = row0 + resolution_;
        // The upper triangle's constant extends its plane back to (ix, iz). With h10 = 0.2, h01 =
        // 0.3 and h11 = 0.4 it is 0.1, with slopes 0.1 and 0.2, which add up to 0.4 again at the
        // far corner.
        const double h00 = row0[0], h10 = row0[1], h01 = row1[0], h11 = row1[1];
        // Each triangle is the plane y = c + a·(x − ix) + b·(z − iz); the ray meets its upper side where
        // its height above the plane, f(t) = f0 + f1·t, falls through zero.
        const double planes[2][3] = {{h10 - h00, h01 - h00, h00}, {h11 - h01, h11 - h10, h01 + h10 - h11}};
        double best = kNever;
        int bestTriangle = -1;
        for (int k = 0; k < 2; ++k) {
            const double a = planes[k][0], b = planes[k][1], c = planes[k][2];
            const double f1 = dy - a * dx - b * dz;
            // A ray parallel to the plane or rising away from it cannot meet the upper side; the
            // negated test drops NaN too.
            if (!(f1 < 0)) continue;
            const double t = -(oy - c - a * (ox - ix) - b * (oz - iz)) / f1;
            if (!(t >= t0 && t <= t1) || t >= best) continue;
            const double fx = ox + dx * t - ix, fz = oz + dz * t - iz;
            if (fx < -kEdge || fz < -kEdge || fx > 1 + kEdge || fz > 1 + kEdge) continue;
            // The diagonal is fx + fz = 1, with the lower triangle (k = 0) below it and the upper
            // one above.
            if (k == 0 ? fx + fz > 1 + kEdge : fx + fz < 1 - kEdge) continue;
            best = t;
            bestTriangle = k;
        }
        // Cells come in order along the ray, so the search can end at the first one with a hit.
        if (bestTriangle >= 0) {
            hit.distance = static_cast<float>(best);
            hit.point = {static_cast<float>(ray.origin.x + static_cast<double>(d.x) * best),
                         static_cast<float>(ray.origin.y + static_cast<double>(d.y) * best),
                         static_cast<float>(ray.origin.z + static_cast<double>(d.z) * best)};
            hit.normal = NormalFromSlopes(static_cast<float>(planes[bestTriangle][0]),
                                          static_cast<float>(planes[bestTriangle][1]));
            return true;
        }
        // The next cell would begin at or past the end of the clipped ray.
        if (std::min(nextX, nextZ) >= t1) return false;
        // On a tie z steps first, and x follows on the next turn.
        if (nextX < nextZ) {
            ix += stepX;
            nextX += deltaX;
        } else {
            iz += stepZ;
            nextZ += deltaZ;
        }
        // Must come before the next turn reads the cell's samples.
        if (ix < 0 || iz < 0 || ix >= n || iz >= n) return false;
    }
}

}  // namespace rc
