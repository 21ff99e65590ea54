/*
 * Keeps GPU copies of meshes, terrains and one shared quad, and rebuilds a copy only when its
 * source has changed. Meshes are found by address and compared by a hash of their contents,
 * terrains by id and compared by their version numbers. Both lookups stamp the entry with the
 * current use clock, which Evict reads to drop what has gone unused or lost its owner. The entries
 * hold only weak references, so the cache keeps no mesh or terrain alive. The pointers handed out
 * belong to the cache, and every call that makes, fills or frees buffers needs the GL context
 * current.
 */
#include "platform/render/GlMeshCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/TerrainData.h"
#include "platform/render/Gl.h"
#include "platform/services/Mesh.h"

namespace rc {

namespace {

// Terrains are drawn from at most this many samples a side.
constexpr int kMaxTerrainSamples = 257;

// Continues from the hash passed in, so several arrays can be chained into one value. Takes eight
// bytes a step for speed and the last few singly.
uint64_t HashBytes(uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // Copying the bytes avoids a misaligned read, as the data need not start on an eight-byte
        // boundary.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001b3ULL;
        // A multiplication carries changes only towards the higher bits; this folds them back into
        // the lower ones.
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

// Hashes the raw bytes of the four arrays that end up in the buffers, so renaming a mesh causes no
// upload. The array sizes are mixed in at the end because the chained bytes alone do not show
// where one array stops and the next begins.
uint64_t MeshHash(const Mesh& m) {
    uint64_t h = 0xcbf29ce484222325ULL;
    h = HashBytes(h, m.vertices.data(), m.vertices.size() * sizeof(Vector3));
    h = HashBytes(h, m.normals.data(), m.normals.size() * sizeof(Vector3));
    h = HashBytes(h, m.uv.data(), m.uv.size() * sizeof(Vector2));
    h = HashBytes(h, m.triangles.data(), m.triangles.size() * sizeof(int));
    return HashBytes(h, &h, 0) ^ (m.vertices.size() * 31 + m.triangles.size());
}

// The per-instance attributes of the bound vertex array: model matrix (4..7), normal matrix (8..10), colour
// (11); their pointers are set at each draw.
void EnableInstanceAttributes() {
    // A divisor of 1 moves the attribute on once an instance instead of once a vertex.
    for (GLuint a = 4; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Fills a mesh's vertex array: interleaved position, normal and uv (8 floats a vertex) and the triangle
// indices, with the per-instance attributes enabled beside them.
void UploadMesh(unsigned vao, unsigned vbo, unsigned ebo, const float* vertices, std::size_t floatCount,
                const int* indices, std::size_t indexCount, GLenum usage) {
    // The vertex array has to be bound first, because it records the index buffer and the
    // attribute settings made below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount * sizeof(float)), vertices, usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(int)), indices, usage);
    EnableInstanceAttributes();
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    // Each pointer call ties its attribute to the buffer bound to GL_ARRAY_BUFFER at that moment.
    // A vertex takes 32 bytes, with the position at byte 0, the normal at 12 and the uv at 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbound so that a later index buffer binding does not change this vertex array.
    glBindVertexArray(0);
}

// Frees the GL objects only. The entry has no destructor that does so, hence this must run before
// an entry is reset or erased.
void Release(GlMeshBuffers& b) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ebo);
    glDeleteVertexArrays(1, &b.vao);
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [k, b] : meshes_) Release(*b);
    for (auto& [k, b] : terrains_) Release(*b);
    if (quad_) Release(*quad_);
}

// Gives the entry its serial but no GL names; the callers generate those.
std::unique_ptr<GlMeshBuffers> GlMeshCache::Make() {
    auto b = std::make_unique<GlMeshBuffers>();
    b->serial = ++nextSerial_;
    return b;
}

// The mesh must not be null. Returns null while its indices are out of range; otherwise the
// pointer holds until the entry is evicted or replaced.
GlMeshBuffers* GlMeshCache::ForMesh(const std::shared_ptr<Mesh>& mesh) {
    std::unique_ptr<GlMeshBuffers>& slot = meshes_[mesh.get()];
    if (slot && slot->owner.lock() != std::static_pointer_cast<void>(mesh)) {
        // Another mesh now lives at the old one's address.
        Release(*slot);
        slot.reset();
    }
    if (!slot) {
        slot = Make();
        slot->owner = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
    }
    GlMeshBuffers& b = *slot;
    b.lastUse = useClock_;
    // Hashes a mesh at most once per value of the use clock, however many objects share it. A
    // change made after that check shows once the clock has moved on.
    if (b.hashedAt == useClock_) return b.valid ? &b : nullptr;
    b.hashedAt = useClock_;
    const uint64_t hash = MeshHash(*mesh);
    // A hash of 0 marks an entry not filled yet, so a new one always goes on to the upload.
    if (hash == b.hash && b.indexCount >= 0 && b.hash != 0) return b.valid ? &b : nullptr;
    // Stored before the validity check, so a broken mesh is not examined again until its contents
    // change.
    b.hash = hash;
    if (!mesh->IsValid()) {
        // Warns only on the change from valid to invalid, so a mesh that is edited but stays
        // broken does not fill the log.
        if (b.valid)
            Log::Warning("renderer: mesh '" + mesh->name + "' has indices out of range; it is not drawn");
        b.valid = false;
        return nullptr;
    }
    b.valid = true;
    const Mesh* source = mesh.get();
    Mesh withNormals;
    // Missing normals are computed on a copy, which leaves the caller's mesh as it was.
    if (mesh->normals.size() != mesh->vertices.size()) {
        withNormals = *mesh;
        withNormals.RecalculateNormals();
        source = &withNormals;
    }
    // A uv array of another length cannot be matched to the vertices, so all of them get (0, 0).
    const bool haveUv = mesh->uv.size() == mesh->vertices.size();
    std::vector<float> vertices;
    vertices.reserve(source->vertices.size() * 8);
    for (std::size_t i = 0; i < source->vertices.size(); ++i) {
        const Vector3 p = source->vertices[i], n = source->normals[i];
        const Vector2 uv = haveUv ? mesh->uv[i] : Vector2{0, 0};
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Refills the same GL objects, so the entry keeps its names and its serial when the mesh
    // changes.
    UploadMesh(b.vao, b.vbo, b.ebo, vertices.data(), vertices.size(), mesh->triangles.data(),
               mesh->triangles.size(), GL_STATIC_DRAW);
    b.indexCount = static_cast<int>(mesh->triangles.size());
    b.boundsMin = mesh->BoundsMin();
    b.boundsMax = mesh->BoundsMax();
    return &b;
}

GlMeshBuffers* GlMeshCache::ForTerrain(const std::shared_ptr<TerrainData>& data) {
    std::unique_ptr<GlMeshBuffers>& slot = terrains_[data->id()];
    if (!slot) {
        slot = Make();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
    }
    slot->owner = data;
    GlMeshBuffers& b = *slot;
    b.lastUse = useClock_;
    // The shift keeps the two versions apart as long as the layout version stays below 2^20, so a
    // change to either gives a new value.
    const uint64_t hash = (data->version() << 20) ^ data->layoutVersion() ^ 0x5bd1e995ULL;
    // An entry without chunks has never been built, so its hash is not compared.
    if (!b.chunks.empty() && hash == b.hash) return &b;
    b.hash = hash;
    const int resolution = data->heightmapResolution();
    // Resolutions are 2^k + 1, so a power-of-two step keeps every cell whole.
    int step = 1;
    while ((resolution - 1) / step > kMaxTerrainSamples - 1) step *= 2;
    const int cells = (resolution - 1) / step, n = cells + 1;
    const Vector3 size = data->size();
    // A twentieth of the terrain's height but at least half a unit: 30 for a height of 600, and
    // 0.5 for a height of 4, where a twentieth would be just 0.2.
    const float skirt = std::max(size.y * 0.05f, 0.5f);
    std::vector<float> vertices;
    // Two passes of eight floats for each sample.
    vertices.reserve(static_cast<std::size_t>(n) * n * 16);
    std::vector<float> heights(static_cast<std::size_t>(n) * n);
    // The surface, then the same samples lowered by the skirt's depth.
    for (int pass = 0; pass < 2; ++pass)
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int sx = x * step, sz = z * step;
                const float u = static_cast<float>(sx) / (resolution - 1),
                            v = static_cast<float>(sz) / (resolution - 1);
                const Vector3 normal = data->GetInterpolatedNormal(u, v);
                const float h = data->GetHeight(sx, sz);
                heights[static_cast<std::size_t>(z) * n + x] = h;
                vertices.insert(vertices.end(), {u * size.x, pass == 0 ? h : h - skirt, v * size.z, normal.x,
                                                 normal.y, normal.z, u, v});
            }
    // Small terrains form a single chunk. With 256 cells there are 8 chunks a side and 64 in all.
    const int chunkCells = std::min(32, cells);
    const int perSide = cells / chunkCells;
    // Added to the index of a surface vertex, this gives the same sample in the lowered copy,
    // which the second pass appended.
    const int lowered = n * n;
    std::vector<int> indices;
    b.chunks.clear();
    b.chunkSize = size.x * chunkCells / cells;
    for (int cz = 0; cz < perSide; ++cz)
        for (int cx = 0; cx < perSide; ++cx) {
            GlMeshBuffers::Chunk chunk{};
            const int x0 = cx * chunkCells, z0 = cz * chunkCells;
            float lo = heights[static_cast<std::size_t>(z0) * n + x0], hi = lo;
            // Both ends are included, because neighbouring chunks share the samples on their
            // common edge.
            for (int z = z0; z <= z0 + chunkCells; ++z)
                for (int x = x0; x <= x0 + chunkCells; ++x) {
                    lo = std::min(lo, heights[static_cast<std::size_t>(z) * n + x]);
                    hi = std::max(hi, heights[static_cast<std::size_t>(z) * n + x]);
                }
            const float cellX = size.x / cells, cellZ = size.z / cells;
            // The lower bound takes in the skirts, or a chunk could be culled while its skirt is
            // still in view. The coarser levels use a subset of these samples, so one box serves
            // all four.
            chunk.boundsMin = {x0 * cellX, lo - skirt, z0 * cellZ};
            chunk.boundsMax = {(x0 + chunkCells) * cellX, hi, (z0 + chunkCells) * cellZ};
            for (int level = 0; level < 4; ++level) {
                // Capped at the chunk's width so that a coarse level does not step past the edge
                // of a small terrain: with 4 cells, level 3 steps by 4 instead of 8.
                const int s = std::min(1 << level, chunkCells);
                chunk.first[level] = static_cast<int>(indices.size());
                for (int z = z0; z < z0 + chunkCells; z += s)
                    for (int x = x0; x < x0 + chunkCells; x += s) {
                        // A step along x moves the index by s and a step along z by s rows of n
                        // samples: with n = 257 and s = 2, i01 lies 514 after i00.
                        const int i00 = z * n + x, i10 = i00 + s, i01 = i00 + s * n, i11 = i01 + s;
                        // The height field's diagonal: from (x + 1, z) to (x, z + 1).
                        indices.insert(indices.end(), {i00, i01, i10, i10, i01, i11});
                    }
                // Skirts along the four edges.
                auto hang = [&](int a, int c) {
                    // Two triangles join the edge from a to c with the lowered copies of its ends.
                    indices.insert(indices.end(), {a, c, a + lowered, c, c + lowered, a + lowered});
                };
                for (int k = 0; k < chunkCells; k += s) {
                    hang(z0 * n + x0 + k, z0 * n + x0 + k + s);
                    hang((z0 + chunkCells) * n + x0 + k, (z0 + chunkCells) * n + x0 + k + s);
                    hang((z0 + k) * n + x0, (z0 + k + s) * n + x0);
                    hang((z0 + k) * n + x0 + chunkCells, (z0 + k + s) * n + x0 + chunkCells);
                }
                // The count includes the skirts. A chunk of 32 cells has 6144 + 768 = 6912 indices
                // at level 0 and 96 + 96 = 192 at level 3.
                chunk.count[level] = static_cast<int>(indices.size()) - chunk.first[level];
            }
            b.chunks.push_back(chunk);
        }
    b.boundsMin = {0, 0, 0};
    b.boundsMax = {size.x, size.y, size.z};
    UploadMesh(b.vao, b.vbo, b.ebo, vertices.data(), vertices.size(), indices.data(), indices.size(),
               GL_DYNAMIC_DRAW);
    b.indexCount = static_cast<int>(indices.size());
    return &b;
}

// Built on first use: a unit square centred on the origin with its normal along -z, which callers
// scale to size. It is kept outside the two maps, so Evict does not touch it and the reference
// lasts as long as the cache.
GlMeshBuffers& GlMeshCache::Quad() {
    if (quad_) return *quad_;
    quad_ = Make();
    const float v[] = {-0.5f, -0.5f, 0, 0, 0, -1, 0, 0, 0.5f,  -0.5f, 0, 0, 0, -1, 1, 0,
                       0.5f,  0.5f,  0, 0, 0, -1, 1, 1, -0.5f, 0.5f,  0, 0, 0, -1, 0, 1};
    const int i[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &quad_->vao);
    glGenBuffers(1, &quad_->vbo);
    glGenBuffers(1, &quad_->ebo);
    UploadMesh(quad_->vao, quad_->vbo, quad_->ebo, v, std::size(v), i, std::size(i), GL_STATIC_DRAW);
    quad_->indexCount = 6;
    return *quad_;
}

// Drops entries whose owner is gone or that have been idle for more than `unusedFor` ticks of the
// use clock: at clock 100 with a limit of 60, one last used at 40 stays and one last used at 39
// goes. Pointers to dropped entries dangle, so no gathered draws may still be waiting.
void GlMeshCache::Evict(long long unusedFor) {
    auto evict = [&](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second->owner.expired() || useClock_ - it->second->lastUse > unusedFor) {
                Release(*it->second);
                // Erasing returns the next entry, so the iterator is moved on by hand only when
                // nothing was removed.
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    evict(meshes_);
    evict(terrains_);
}

}  // namespace rc
