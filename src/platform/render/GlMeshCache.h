#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/GlMeshBuffers.h"

namespace rc {

struct Mesh;
class TerrainData;

// The GPU copies of meshes (by content: a hash checked once per camera, so meshes edited in place are
// uploaded again), of terrains (by their data's version, at most 257 samples a side) and the quad that
// sprites and particles are drawn with. Copies unused for long, or whose source is gone, are freed by Evict.
// Needs the renderer's context current.
class GlMeshCache {
public:
    // `useClock` rises with every camera drawn; entries remember when they were last used.
    explicit GlMeshCache(const long long& useClock) : useClock_(useClock) {}
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // nullptr for a mesh with indices out of range (with one warning).
    GlMeshBuffers* ForMesh(const std::shared_ptr<Mesh>& mesh);
    GlMeshBuffers* ForTerrain(const std::shared_ptr<TerrainData>& data);
    // A unit quad in the x-y plane, facing -z.
    GlMeshBuffers& Quad();
    // Frees the copies whose source is gone or that were unused for more than `unusedFor` cameras.
    void Evict(long long unusedFor);

private:
    std::unique_ptr<GlMeshBuffers> Make();

    const long long& useClock_;
    uint64_t nextSerial_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GlMeshBuffers>> meshes_;
    std::unordered_map<uint64_t, std::unique_ptr<GlMeshBuffers>> terrains_;
    std::unique_ptr<GlMeshBuffers> quad_;
};

}  // namespace rc
