#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Vector3.h"

namespace rc {

// The GPU copy of a mesh or a terrain (or the renderer's quad): a vertex array of interleaved position,
// normal and uv with its triangle indices, the per-instance attributes enabled beside them.
struct GlMeshBuffers {
    // A terrain is drawn in square chunks, each culled by itself and drawn at a level of detail by its
    // distance: every 1st, 2nd, 4th or 8th sample, with skirts hanging from its edges that hide the cracks
    // between chunks of different levels.
    struct Chunk {
        Vector3 boundsMin, boundsMax;  // local
        int first[4], count[4];        // index ranges per level of detail
    };
    std::weak_ptr<void> owner;  // the mesh or terrain data; expired means the entry is stale
    // Rises with every copy the cache makes: draws are ordered by it rather than by address, so that the
    // same run draws coplanar faces in the same order, and so renders the same pixels, every time.
    uint64_t serial = 0;
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    Vector3 boundsMin, boundsMax;  // local, of the whole mesh
    float chunkSize = 0;           // terrains: world units across a chunk
    std::vector<Chunk> chunks;     // terrains only
    uint64_t hash = 0;             // meshes: contents; terrains: version and layout
    long long hashedAt = -1;       // use clock of the last check
    long long lastUse = 0;
    bool valid = true;
};

}  // namespace rc
