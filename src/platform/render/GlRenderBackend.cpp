#include "platform/render/GlRenderBackend.h"

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Terrain.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/GlOverlay.h"
#include "platform/render/GlShaders.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/HeadlessRenderBackend.h"
#include "platform/scene/Light.h"
#include "platform/scene/LineDrawer.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/Mesh.h"

namespace rc {

namespace {

constexpr int kMaxLights = 8;
// GPU copies unused for this many cameras drawn are freed (a render texture or mesh that went away).
constexpr long long kEvictAfter = 600;
// Terrains are drawn from at most this many samples a side.
constexpr int kMaxTerrainSamples = 257;
// The colour of terrains: they carry no material of their own.
constexpr Color kTerrainColor{0.42f, 0.55f, 0.30f, 1};
constexpr float kParticleSize = 0.3f;
// Sprites are this many image pixels to a world unit.
constexpr float kSpritePixelsPerUnit = 100;

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The object's local-to-world matrix through its chain of parents.
Matrix4x4 WorldMatrix(const Transform& t) {
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
    for (const Transform* p = t.parent(); p; p = p->parent())
        m = Matrix4x4::TRS(p->localPosition, p->localRotation, p->localScale) * m;
    return m;
}

// The inverse transpose of the upper 3 x 3, column-major, for normals under non-uniform scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    const float a = model(0, 0), b = model(0, 1), c = model(0, 2);
    const float d = model(1, 0), e = model(1, 1), f = model(1, 2);
    const float g = model(2, 0), h = model(2, 1), i = model(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    const float s = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse = adj / det with adj = cofactor matrix transposed; its transpose is the cofactor matrix.
    // Column-major storage of the cofactor matrix [[A B C] [D E F] [G H I]].
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

uint64_t HashBytes(uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

uint64_t MeshHash(const Mesh& m) {
    uint64_t h = 0xcbf29ce484222325ULL;
    h = HashBytes(h, m.vertices.data(), m.vertices.size() * sizeof(Vector3));
    h = HashBytes(h, m.normals.data(), m.normals.size() * sizeof(Vector3));
    h = HashBytes(h, m.uv.data(), m.uv.size() * sizeof(Vector2));
    h = HashBytes(h, m.triangles.data(), m.triangles.size() * sizeof(int));
    return HashBytes(h, &h, 0) ^ (m.vertices.size() * 31 + m.triangles.size());
}

// The first of the named colours the material has, or `fallback`. HasProperty first, so that reading
// never warns.
Color FirstColor(const Material& m, std::initializer_list<std::string_view> names, Color fallback) {
    for (std::string_view n : names)
        if (m.HasProperty(n)) return m.GetColor(n);
    return fallback;
}

bool IsUnlitShader(const std::string& shader) {
    return shader.starts_with("Unlit") || shader.starts_with("Sprites") || shader.starts_with("UI") ||
           shader.starts_with("GUI") || shader.starts_with("Hidden/Internal-Colored");
}

// The six planes of a view-projection's frustum (inside: a·p + d >= 0), for culling boxes.
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Matrix4x4& vp) {
        for (int i = 0; i < 6; ++i) {
            const int row = i / 2;
            const float sign = i % 2 ? -1.0f : 1.0f;
            for (int c = 0; c < 4; ++c) planes[i][c] = vp(3, c) + sign * vp(row, c);
        }
    }

    // Whether a box given in local space under `model` may be seen.
    bool Sees(const Matrix4x4& model, Vector3 lo, Vector3 hi) const {
        const Vector3 centre = model.MultiplyPoint3x4((lo + hi) * 0.5f);
        const Vector3 half = (hi - lo) * 0.5f;
        Vector3 extent;
        for (int r = 0; r < 3; ++r) {
            const float e = std::abs(model(r, 0)) * half.x + std::abs(model(r, 1)) * half.y +
                            std::abs(model(r, 2)) * half.z;
            (r == 0 ? extent.x : r == 1 ? extent.y : extent.z) = e;
        }
        for (const auto& p : planes) {
            const float distance = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
            const float radius =
                std::abs(p[0]) * extent.x + std::abs(p[1]) * extent.y + std::abs(p[2]) * extent.z;
            if (distance + radius < 0) return false;
        }
        return true;
    }
};

}  // namespace

// The per-instance attributes of the bound vertex array: model matrix (4..7), normal matrix (8..10), colour
// (11); their pointers are set at each draw.
namespace {
void EnableInstanceAttributes() {
    for (GLuint a = 4; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Fills a mesh's vertex array: interleaved position, normal and uv (8 floats a vertex) and the triangle
// indices, with the per-instance attributes enabled beside them.
void UploadMesh(unsigned vao, unsigned vbo, unsigned ebo, const float* vertices, std::size_t floatCount,
                const int* indices, std::size_t indexCount, GLenum usage) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount * sizeof(float)), vertices, usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(int)), indices, usage);
    EnableInstanceAttributes();
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
}
}  // namespace

struct GlRenderBackend::Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    long long lastUse = 0;
    bool pending = false;   // the texture has not fetched the frame buffer's picture yet
    bool complete = false;  // the GL could make the frame buffer (not when the size is beyond its limits)
    unsigned format = 0;    // GL_RGB or GL_RGBA, as the texture stores its pixels
    // The picture of a frame buffer freed before its texture fetched it.
    std::vector<uint8_t> saved;
};

struct GlRenderBackend::MeshBuffers {
    // A terrain is drawn in square chunks, each culled by itself and drawn at a level of detail by its
    // distance: every 1st, 2nd, 4th or 8th sample, with skirts hanging from its edges that hide the cracks
    // between chunks of different levels.
    struct Chunk {
        Vector3 boundsMin, boundsMax;  // local
        int first[4], count[4];        // index ranges per level of detail
    };
    std::weak_ptr<void> owner;  // the mesh or terrain data; expired means the entry is stale
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    Vector3 boundsMin, boundsMax;  // local, of the whole mesh
    float chunkSize = 0;           // terrains: world units across a chunk
    std::vector<Chunk> chunks;     // terrains only
    uint64_t hash = 0;             // meshes: contents; terrains: version and layout
    long long hashedAt = -1;       // useClock_ of the last check
    long long lastUse = 0;
    bool valid = true;
};

struct GlRenderBackend::TextureEntry {
    std::weak_ptr<Texture2D> owner;
    unsigned id = 0;
    long long version = -1;
    long long lastUse = 0;
};

struct GlRenderBackend::Draw {
    const MeshBuffers* buffers;
    int first;  // index range
    int count;
    Matrix4x4 model;
    Color color;
    unsigned texture;
    bool lit;
    int lightMask;
    int sortingOrder;
    float distance;  // from the camera, for back-to-front blending
};

struct GlRenderBackend::LightData {
    int type;
    Vector3 position, direction, color;
    float range;
    float cone[2];
    int cullingMask;
};

struct GlRenderBackend::SurfaceUniforms {
    int viewProjection, textured, texture, lit, ambient, lightCount, directionalCount, lightMask;
    int lightType, lightPosition, lightDirection, lightColor, lightRange, lightCone;
    int cameraPosition, cameraForward, fogMode, fogColor, fogParams;
};

GlRenderBackend::GlRenderBackend(Engine& engine, std::string& error) : engine_(engine) {
    surface_ = GlProgram(GlShaders::kSurfaceVertex, GlShaders::kSurfaceFragment, error);
    if (surface_.valid()) sky_ = GlProgram(GlShaders::kSkyVertex, GlShaders::kSkyFragment, error);
    if (sky_.valid()) lines_ = GlProgram(GlShaders::kLineVertex, GlShaders::kLineFragment, error);
    if (!lines_.valid()) return;
    std::string overlayError;
    overlay_ = std::make_unique<GlOverlay>(overlayError);
    if (!overlay_->valid()) {
        error = overlayError;
        return;
    }
    const GlProgram& s = surface_;
    u_ = std::make_unique<SurfaceUniforms>(SurfaceUniforms{
        s.Uniform("uViewProjection"), s.Uniform("uTextured"), s.Uniform("uTexture"), s.Uniform("uLit"),
        s.Uniform("uAmbient"), s.Uniform("uLightCount"), s.Uniform("uDirectionalCount"),
        s.Uniform("uLightMask"), s.Uniform("uLightType"), s.Uniform("uLightPosition"),
        s.Uniform("uLightDirection"), s.Uniform("uLightColor"), s.Uniform("uLightRange"),
        s.Uniform("uLightCone"), s.Uniform("uCameraPosition"), s.Uniform("uCameraForward"),
        s.Uniform("uFogMode"), s.Uniform("uFogColor"), s.Uniform("uFogParams")});
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(0);
    valid_ = true;
}

GlRenderBackend::~GlRenderBackend() {
    auto freeBuffers = [](MeshBuffers& b) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
        glDeleteVertexArrays(1, &b.vao);
    };
    for (auto& [k, b] : meshes_) freeBuffers(*b);
    for (auto& [k, b] : terrains_) freeBuffers(*b);
    if (quad_) freeBuffers(*quad_);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t->id);
    for (auto& [k, t] : targets_) Retire(*t);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

GlRenderBackend* GlRenderBackend::Install(Engine& engine, std::string& error) {
    auto backend = std::make_unique<GlRenderBackend>(engine, error);
    if (!backend->valid()) return nullptr;
    GlRenderBackend* out = backend.get();
    RenderSystem::Of(engine).SetBackend(std::move(backend));
    return out;
}

FontAtlas& GlRenderBackend::font() {
    if (!font_) {
        std::string error;
        font_ = std::make_unique<FontAtlas>(FontAtlas::DefaultFontFile(), error);
        if (!font_->valid()) Log::Warning("renderer: " + error + "; interface text is not drawn");
    }
    return *font_;
}

GlRenderBackend::Target& GlRenderBackend::TargetFor(const RenderTexture& texture) {
    std::shared_ptr<Target>& slot = targets_[&texture];
    if (!slot) slot = std::make_shared<Target>();
    Target& t = *slot;
    t.lastUse = useClock_;
    if (t.fbo && t.width == texture.width() && t.height == texture.height()) return t;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    t.width = texture.width();
    t.height = texture.height();
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    t.complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!t.complete) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(status));
        Log::Error("renderer: the GL cannot make a " + std::to_string(t.width) + " x " +
                   std::to_string(t.height) + " image for '" + texture.name + "' (frame buffer status " +
                   code + ", sizes up to " + std::to_string(limit) +
                   "); cameras fill it with their background colour only");
        return t;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    return t;
}

void GlRenderBackend::UploadIfStale(Target& target, const RenderTexture& texture) {
    // The frame buffer is current while the texture still waits for its picture: nothing changed since.
    if (target.pending && texture.hasPendingFetch()) return;
    glBindTexture(GL_TEXTURE_2D, target.color);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = texture.bytesPerPixel() == 4 ? GL_RGBA : GL_RGB;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target.width, target.height, format, GL_UNSIGNED_BYTE,
                    texture.bytes().data());
}

void GlRenderBackend::DeferReadBack(Target& target, RenderTexture& texture) {
    target.pending = true;
    target.format = texture.bytesPerPixel() == 4 ? GL_RGBA : GL_RGB;
    target.saved.clear();
    // The fetch holds the target, so a picture saved when its frame buffer is freed still arrives.
    const std::shared_ptr<Target> held = targets_.at(&texture);
    const std::weak_ptr<int> alive = alive_;
    texture.SetPendingFetch([this, held, alive](std::span<uint8_t> pixels) {
        Target& t = *held;
        if (!t.pending) return;
        t.pending = false;
        if (!t.saved.empty()) {
            std::copy_n(t.saved.begin(), std::min(t.saved.size(), pixels.size()), pixels.begin());
            t.saved.clear();
            return;
        }
        if (alive.expired() || !t.fbo) return;  // the renderer is gone: the pixels stay as they were
        const SteadyClock::time_point start = SteadyClock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const std::size_t need = static_cast<std::size_t>(t.width) * t.height * (t.format == GL_RGBA ? 4 : 3);
        if (pixels.size() >= need)
            glReadPixels(0, 0, t.width, t.height, t.format, GL_UNSIGNED_BYTE, pixels.data());
        if (measure) stats.readbackSeconds += SecondsSince(start);
    });
}

void GlRenderBackend::Retire(Target& t) {
    if (t.pending && t.fbo) {
        // Its texture may still read the picture: keep a copy.
        t.saved.resize(static_cast<std::size_t>(t.width) * t.height * (t.format == GL_RGBA ? 4 : 3));
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, t.width, t.height, t.format, GL_UNSIGNED_BYTE, t.saved.data());
    }
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
}

GlRenderBackend::MeshBuffers* GlRenderBackend::BuffersFor(const std::shared_ptr<Mesh>& mesh) {
    std::unique_ptr<MeshBuffers>& slot = meshes_[mesh.get()];
    if (slot && slot->owner.lock() != std::static_pointer_cast<void>(mesh)) {
        // Another mesh now lives at the old one's address.
        glDeleteBuffers(1, &slot->vbo);
        glDeleteBuffers(1, &slot->ebo);
        glDeleteVertexArrays(1, &slot->vao);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<MeshBuffers>();
        slot->owner = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
    }
    MeshBuffers& b = *slot;
    b.lastUse = useClock_;
    if (b.hashedAt == useClock_) return b.valid ? &b : nullptr;
    b.hashedAt = useClock_;
    const uint64_t hash = MeshHash(*mesh);
    if (hash == b.hash && b.indexCount >= 0 && b.hash != 0) return b.valid ? &b : nullptr;
    b.hash = hash;
    if (!mesh->IsValid()) {
        if (b.valid)
            Log::Warning("renderer: mesh '" + mesh->name + "' has indices out of range; it is not drawn");
        b.valid = false;
        return nullptr;
    }
    b.valid = true;
    const Mesh* source = mesh.get();
    Mesh withNormals;
    if (mesh->normals.size() != mesh->vertices.size()) {
        withNormals = *mesh;
        withNormals.RecalculateNormals();
        source = &withNormals;
    }
    const bool haveUv = mesh->uv.size() == mesh->vertices.size();
    std::vector<float> vertices;
    vertices.reserve(source->vertices.size() * 8);
    for (std::size_t i = 0; i < source->vertices.size(); ++i) {
        const Vector3 p = source->vertices[i], n = source->normals[i];
        const Vector2 uv = haveUv ? mesh->uv[i] : Vector2{0, 0};
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    UploadMesh(b.vao, b.vbo, b.ebo, vertices.data(), vertices.size(), mesh->triangles.data(),
               mesh->triangles.size(), GL_STATIC_DRAW);
    b.indexCount = static_cast<int>(mesh->triangles.size());
    b.boundsMin = mesh->BoundsMin();
    b.boundsMax = mesh->BoundsMax();
    return &b;
}

GlRenderBackend::MeshBuffers* GlRenderBackend::TerrainBuffers(const std::shared_ptr<TerrainData>& data) {
    std::unique_ptr<MeshBuffers>& slot = terrains_[data->id()];
    if (!slot) {
        slot = std::make_unique<MeshBuffers>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
    }
    slot->owner = data;
    MeshBuffers& b = *slot;
    b.lastUse = useClock_;
    const uint64_t hash = (data->version() << 20) ^ data->layoutVersion() ^ 0x5bd1e995ULL;
    if (!b.chunks.empty() && hash == b.hash) return &b;
    b.hash = hash;
    const int resolution = data->heightmapResolution();
    // Resolutions are 2^k + 1, so a power-of-two step keeps every cell whole.
    int step = 1;
    while ((resolution - 1) / step > kMaxTerrainSamples - 1) step *= 2;
    const int cells = (resolution - 1) / step, n = cells + 1;
    const Vector3 size = data->size();
    const float skirt = std::max(size.y * 0.05f, 0.5f);
    std::vector<float> vertices;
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
    const int chunkCells = std::min(32, cells);
    const int perSide = cells / chunkCells;
    const int lowered = n * n;
    std::vector<int> indices;
    b.chunks.clear();
    b.chunkSize = size.x * chunkCells / cells;
    for (int cz = 0; cz < perSide; ++cz)
        for (int cx = 0; cx < perSide; ++cx) {
            MeshBuffers::Chunk chunk{};
            const int x0 = cx * chunkCells, z0 = cz * chunkCells;
            float lo = heights[static_cast<std::size_t>(z0) * n + x0], hi = lo;
            for (int z = z0; z <= z0 + chunkCells; ++z)
                for (int x = x0; x <= x0 + chunkCells; ++x) {
                    lo = std::min(lo, heights[static_cast<std::size_t>(z) * n + x]);
                    hi = std::max(hi, heights[static_cast<std::size_t>(z) * n + x]);
                }
            const float cellX = size.x / cells, cellZ = size.z / cells;
            chunk.boundsMin = {x0 * cellX, lo - skirt, z0 * cellZ};
            chunk.boundsMax = {(x0 + chunkCells) * cellX, hi, (z0 + chunkCells) * cellZ};
            for (int level = 0; level < 4; ++level) {
                const int s = std::min(1 << level, chunkCells);
                chunk.first[level] = static_cast<int>(indices.size());
                for (int z = z0; z < z0 + chunkCells; z += s)
                    for (int x = x0; x < x0 + chunkCells; x += s) {
                        const int i00 = z * n + x, i10 = i00 + s, i01 = i00 + s * n, i11 = i01 + s;
                        // The height field's diagonal: from (x + 1, z) to (x, z + 1).
                        indices.insert(indices.end(), {i00, i01, i10, i10, i01, i11});
                    }
                // Skirts along the four edges.
                auto hang = [&](int a, int c) {
                    indices.insert(indices.end(), {a, c, a + lowered, c, c + lowered, a + lowered});
                };
                for (int k = 0; k < chunkCells; k += s) {
                    hang(z0 * n + x0 + k, z0 * n + x0 + k + s);
                    hang((z0 + chunkCells) * n + x0 + k, (z0 + chunkCells) * n + x0 + k + s);
                    hang((z0 + k) * n + x0, (z0 + k + s) * n + x0);
                    hang((z0 + k) * n + x0 + chunkCells, (z0 + k + s) * n + x0 + chunkCells);
                }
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

GlRenderBackend::MeshBuffers& GlRenderBackend::QuadBuffers() {
    if (quad_) return *quad_;
    quad_ = std::make_unique<MeshBuffers>();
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

unsigned GlRenderBackend::TextureFor(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return 0;
    std::unique_ptr<TextureEntry>& slot = textures_[texture.get()];
    if (slot && slot->owner.lock() != texture) {
        glDeleteTextures(1, &slot->id);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<TextureEntry>();
        slot->owner = texture;
        glGenTextures(1, &slot->id);
    }
    TextureEntry& e = *slot;
    e.lastUse = useClock_;
    if (e.version == texture->version()) return e.id;
    e.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgba = texture->bytesPerPixel() == 4;
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, texture->width(), texture->height(), 0,
                 rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, texture->rawData().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return e.id;
}

std::shared_ptr<Texture2D> GlRenderBackend::Sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // Only names of image files are loaded, so that sprites without an image are drawn plain with one
    // warning rather than an error every frame.
    std::shared_ptr<Texture2D> texture;
    std::error_code ec;
    const std::filesystem::path file =
        engine_.resources.Root() / (name.ends_with(".png") ? name : name + ".png");
    if (std::filesystem::is_regular_file(file, ec))
        texture = engine_.resources.LoadTexture(name);
    else
        Log::Warning("renderer: sprite '" + name +
                     "' has no image under the assets; it is drawn as a plain quad");
    sprites_.emplace(name, texture);
    return texture;
}

void GlRenderBackend::DrawSky(const Camera& camera, const Material& sky, const Matrix4x4& viewProjection) {
    sky_.Use();
    const Matrix4x4 inverse = viewProjection.inverse();
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.m.data());
    const Vector3 eye = camera.transform().position();
    glUniform3f(sky_.Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
    const Color top = FirstColor(sky, {"_SkyTint", "_Tint", "_Color", "_SkyColor"}, camera.backgroundColor);
    const Color ground = FirstColor(sky, {"_GroundColor"}, top * 0.45f);
    const Color horizon = FirstColor(sky, {"_HorizonColor"}, Color::Lerp(top, Color::White(), 0.45f));
    const float exposure = sky.HasProperty("_Exposure") ? sky.GetFloat("_Exposure") : 1.0f;
    glUniform3f(sky_.Uniform("uSkyColor"), top.r * exposure, top.g * exposure, top.b * exposure);
    glUniform3f(sky_.Uniform("uHorizonColor"), horizon.r * exposure, horizon.g * exposure,
                horizon.b * exposure);
    glUniform3f(sky_.Uniform("uGroundColor"), ground.r * exposure, ground.g * exposure, ground.b * exposure);
    std::shared_ptr<Texture2D> image;
    for (std::string_view n : {"_MainTex", "_Tex", "_PanoramicTex"})
        if (!image && sky.HasProperty(n)) image = sky.GetTexture(n);
    const unsigned id = TextureFor(image);
    glUniform1i(sky_.Uniform("uTextured"), id != 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    glUniform1i(sky_.Uniform("uTexture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void GlRenderBackend::RenderCamera(const Camera& camera, RenderTexture& target,
                                   const RenderSettings& settings) {
    if (!valid_) return;
    ++useClock_;
    ++stats.cameras;
    SteadyClock::time_point start = SteadyClock::now();
    Target& t = TargetFor(target);
    if (!t.complete) {
        HeadlessRenderBackend().RenderCamera(camera, target, settings);
        return;
    }
    if (&target == &RenderSystem::Of(engine_).screenTexture()) screenKey_ = &target;

    const Rect pr = camera.pixelRect();
    const int x0 = Mathf::RoundToInt(pr.x), y0 = Mathf::RoundToInt(pr.y);
    const int w = Mathf::RoundToInt(pr.xMax()) - x0, h = Mathf::RoundToInt(pr.yMax()) - y0;
    if (w <= 0 || h <= 0) return;
    const bool clearsColor =
        camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
    const bool whole = x0 == 0 && y0 == 0 && w == t.width && h == t.height;
    // What the camera does not paint over keeps the target's pixels as they are now.
    if (!clearsColor || !whole) UploadIfStale(t, target);

    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(x0, y0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, w, h);
    glDepthMask(GL_TRUE);
    if (clearsColor) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 viewProjection = camera.projectionMatrix() * view;
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    const Frustum frustum(viewProjection);

    // Lights and draws.
    std::vector<LightData> lights;
    std::vector<Draw> opaque, blended;
    const std::vector<SceneObject*> objects = engine_.AllObjects();
    for (SceneObject* o : objects) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->Components()) {
            const auto* light = dynamic_cast<const Light*>(c.get());
            if (!light || !light->enabled() || lights.size() >= kMaxLights) continue;
            LightData d{};
            d.type = light->type == LightType::Directional ? 1 : light->type == LightType::Spot ? 0 : 2;
            d.position = o->transform().position();
            d.direction = o->transform().forward();
            d.color = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
            d.range = light->range;
            const float half = Mathf::Clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad;
            d.cone[0] = std::cos(half);
            d.cone[1] = std::cos(half * 0.8f);
            d.cullingMask = light->cullingMask;
            lights.push_back(d);
        }
    }
    // A scene with no light at all gets a sun from above and behind the viewer's left, so that it never
    // renders black.
    const bool defaultSun = lights.empty();
    if (defaultSun)
        lights.push_back({1, {}, Vector3(0.35f, -0.8f, 0.5f).Normalized(), {1, 0.96f, 0.9f}, 0, {0, 0}, -1});

    // Directional lights first: pixels loop over those only, vertices over the rest.
    std::stable_partition(lights.begin(), lights.end(), [](const LightData& l) { return l.type == 1; });
    const int directionalCount = static_cast<int>(
        std::count_if(lights.begin(), lights.end(), [](const LightData& l) { return l.type == 1; }));

    auto lightMaskFor = [&](int layer) {
        int mask = 0;
        for (std::size_t i = 0; i < lights.size(); ++i)
            if (lights[i].cullingMask & (1 << layer)) mask |= 1 << i;
        return mask;
    };
    auto materialLook = [&](const std::shared_ptr<Material>& m, Color& color, unsigned& texture, bool& lit) {
        color = Color::White();
        texture = 0;
        lit = true;
        if (!m) return;
        if (m->HasProperty(Material::kColor)) color = m->GetColor(Material::kColor);
        if (m->HasProperty(Material::kMainTexture)) texture = TextureFor(m->mainTexture());
        lit = !IsUnlitShader(m->shader);
    };
    auto push = [&](Draw d, bool transparent) {
        d.distance = Vector3::Dot(Vector3(d.model(0, 3), d.model(1, 3), d.model(2, 3)) - eye, forward);
        (transparent ? blended : opaque).push_back(d);
    };

    for (SceneObject* o : objects) {
        if (!o->activeInHierarchy() || !(camera.cullingMask & (1 << o->layer))) continue;
        for (const auto& c : o->Components()) {
            Component* component = c.get();
            if (!component->enabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(component)) {
                const MeshFilter* filter = o->GetComponent<MeshFilter>();
                if (!filter || !filter->mesh || filter->mesh->triangles.empty()) continue;
                MeshBuffers* buffers = BuffersFor(filter->mesh);
                if (!buffers) continue;
                const Matrix4x4 model = WorldMatrix(o->transform());
                if (!frustum.Sees(model, buffers->boundsMin, buffers->boundsMax)) continue;
                Draw d{buffers,          0, buffers->indexCount, model, {}, 0, true, lightMaskFor(o->layer),
                       mr->sortingOrder, 0};
                materialLook(mr->sharedMaterial(), d.color, d.texture, d.lit);
                push(d, d.color.a < 0.999f);
            } else if (auto* terrain = dynamic_cast<Terrain*>(component)) {
                if (!terrain->terrainData) continue;
                MeshBuffers* buffers = TerrainBuffers(terrain->terrainData);
                const Matrix4x4 model = Matrix4x4::Translate(o->transform().position());
                const int mask = lightMaskFor(o->layer);
                for (const MeshBuffers::Chunk& chunk : buffers->chunks) {
                    if (!frustum.Sees(model, chunk.boundsMin, chunk.boundsMax)) continue;
                    const Vector3 centre = model.MultiplyPoint3x4((chunk.boundsMin + chunk.boundsMax) * 0.5f);
                    const float away = Vector3::Distance(centre, eye) / std::max(buffers->chunkSize, 1e-3f);
                    const int level = away < 1.5f ? 0 : away < 3 ? 1 : away < 6 ? 2 : 3;
                    push({buffers, chunk.first[level], chunk.count[level], model, kTerrainColor, 0, true,
                          mask, 0, 0},
                         false);
                }
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(component)) {
                if (sprite->sprite.empty()) continue;  // no sprite, nothing to show
                const std::shared_ptr<Texture2D> image = Sprite(sprite->sprite);
                MeshBuffers& quad = QuadBuffers();
                Draw d{&quad, 0, quad.indexCount, {}, {}, 0, false, 0, sprite->sortingOrder, 0};
                Color materialColor;
                bool lit = false;
                materialLook(sprite->sharedMaterial(), materialColor, d.texture, lit);
                d.texture = TextureFor(image);
                d.color = sprite->color * materialColor;
                const float sw = image ? image->width() / kSpritePixelsPerUnit : 1.0f;
                const float sh = image ? image->height() / kSpritePixelsPerUnit : 1.0f;
                d.model = WorldMatrix(o->transform()) *
                          Matrix4x4::Scale({sprite->flipX ? -sw : sw, sprite->flipY ? -sh : sh, 1});
                push(d, true);
            } else if (auto* particles = dynamic_cast<ParticleSystemRenderer*>(component)) {
                const ParticleSystem* system = o->GetComponent<ParticleSystem>();
                if (!system || system->particles().empty()) continue;
                MeshBuffers& quad = QuadBuffers();
                Draw d{&quad, 0, quad.indexCount, {}, {}, 0, false, 0, particles->sortingOrder, 0};
                bool lit = false;
                materialLook(particles->sharedMaterial(), d.color, d.texture, lit);
                const Matrix4x4 world = WorldMatrix(o->transform());
                // Camera-facing quads.
                const Matrix4x4 facing = Matrix4x4::Rotate(camera.transform().rotation());
                const Color base = d.color;
                for (const ParticleSystem::Particle& p : system->particles()) {
                    const float life = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 0.0f;
                    d.color = base;
                    d.color.a *= 1 - life;
                    d.model = Matrix4x4::Translate(world.MultiplyPoint3x4(p.position)) * facing *
                              Matrix4x4::Scale({kParticleSize, kParticleSize, kParticleSize});
                    push(d, true);
                }
            }
        }
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    if (measure) {
        stats.traverseSeconds += SecondsSince(start);
        start = SteadyClock::now();
    }

    if (camera.clearFlags == CameraClearFlags::Skybox && settings.skybox)
        DrawSky(camera, *settings.skybox, viewProjection);

    surface_.Use();
    const SurfaceUniforms& u = *u_;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    const Color ambient = settings.ambientLight;
    glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(u.cameraForward, forward.x, forward.y, forward.z);
    glUniform1i(u.fogMode, settings.fog ? static_cast<int>(settings.fogMode) : 0);
    glUniform3f(u.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform3f(u.fogParams, settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
    {
        int types[kMaxLights] = {};
        float positions[kMaxLights * 3] = {}, directions[kMaxLights * 3] = {}, colors[kMaxLights * 3] = {};
        float ranges[kMaxLights] = {}, cones[kMaxLights * 2] = {};
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const LightData& l = lights[i];
            types[i] = l.type;
            std::memcpy(positions + i * 3, &l.position, sizeof(float) * 3);
            const Vector3 dir = l.direction.Normalized();
            std::memcpy(directions + i * 3, &dir, sizeof(float) * 3);
            std::memcpy(colors + i * 3, &l.color, sizeof(float) * 3);
            ranges[i] = l.range;
            cones[i * 2] = l.cone[0];
            cones[i * 2 + 1] = l.cone[1];
        }
        const GLsizei n = static_cast<GLsizei>(lights.size());
        glUniform1i(u.lightCount, n);
        glUniform1i(u.directionalCount, directionalCount);
        glUniform1iv(u.lightType, n, types);
        glUniform3fv(u.lightPosition, n, positions);
        glUniform3fv(u.lightDirection, n, directions);
        glUniform3fv(u.lightColor, n, colors);
        glUniform1fv(u.lightRange, n, ranges);
        glUniform2fv(u.lightCone, n, cones);
    }
    glUniform1i(u.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Opaque draws grouped by what they share (mesh, texture, lighting), each group near to far so that
    // hidden surfaces fail the depth test early; blended draws stay back to front. Runs of draws that share
    // everything but their matrices and colour become one instanced draw.
    auto sameLook = [](const Draw& a, const Draw& b) {
        return a.buffers == b.buffers && a.first == b.first && a.count == b.count && a.texture == b.texture &&
               a.lit == b.lit && a.lightMask == b.lightMask;
    };
    std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        if (a.buffers != b.buffers) return a.buffers < b.buffers;
        if (a.first != b.first) return a.first < b.first;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.lit != b.lit) return a.lit < b.lit;
        if (a.lightMask != b.lightMask) return a.lightMask < b.lightMask;
        return a.distance < b.distance;
    });
    constexpr int kInstanceFloats = 16 + 9 + 4;
    instances_.clear();
    instances_.reserve((opaque.size() + blended.size()) * kInstanceFloats);
    for (const std::vector<Draw>* list : {&opaque, &blended})
        for (const Draw& d : *list) {
            instances_.insert(instances_.end(), d.model.m.begin(), d.model.m.end());
            const std::array<float, 9> normal = NormalMatrix(d.model);
            instances_.insert(instances_.end(), normal.begin(), normal.end());
            instances_.insert(instances_.end(), {d.color.r, d.color.g, d.color.b, d.color.a});
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
    std::size_t instance = 0;
    auto issue = [&](const std::vector<Draw>& list) {
        for (std::size_t i = 0; i < list.size();) {
            std::size_t end = i + 1;
            while (end < list.size() && sameLook(list[i], list[end])) ++end;
            const Draw& d = list[i];
            glUniform1i(u.textured, d.texture != 0);
            glBindTexture(GL_TEXTURE_2D, d.texture);
            glUniform1i(u.lit, d.lit);
            glUniform1i(u.lightMask, defaultSun ? 1 : d.lightMask);
            glBindVertexArray(d.buffers->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            const GLsizei stride = kInstanceFloats * sizeof(float);
            const std::size_t base = instance * kInstanceFloats * sizeof(float);
            for (GLuint k = 0; k < 4; ++k)
                glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
            for (GLuint k = 0; k < 3; ++k)
                glVertexAttribPointer(8 + k, 3, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + (16 + k * 3) * sizeof(float)));
            glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + 25 * sizeof(float)));
            const auto count = static_cast<GLsizei>(end - i);
            glDrawElementsInstanced(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(d.first) * sizeof(int)),
                                    count);
            ++stats.drawCalls;
            stats.triangles += static_cast<long long>(d.count / 3) * count;
            instance += end - i;
            i = end;
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    issue(opaque);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    issue(blended);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    if (measure) {
        glFinish();
        stats.drawSeconds += SecondsSince(start);
    }
    DeferReadBack(t, target);
    if ((useClock_ & 63) == 0) Evict();
}

void GlRenderBackend::DrawLines(const Camera& camera, RenderTexture& target,
                                std::span<const LineSegment> segments) {
    if (!valid_ || segments.empty()) return;
    const SteadyClock::time_point start = SteadyClock::now();
    Target& t = TargetFor(target);
    if (!t.complete) return;
    std::vector<float> vertices;
    vertices.reserve(segments.size() * 14);
    for (const LineSegment& s : segments) {
        Color c = s.color;
        if (s.material && s.material->HasProperty(Material::kColor))
            c = c * s.material->GetColor(Material::kColor);
        vertices.insert(vertices.end(), {s.from.x, s.from.y, s.from.z, c.r, c.g, c.b, c.a});
        vertices.insert(vertices.end(), {s.to.x, s.to.y, s.to.z, c.r, c.g, c.b, c.a});
    }
    const Rect pr = camera.pixelRect();
    const int x0 = Mathf::RoundToInt(pr.x), y0 = Mathf::RoundToInt(pr.y);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(x0, y0, Mathf::RoundToInt(pr.xMax()) - x0, Mathf::RoundToInt(pr.yMax()) - y0);
    // OnPostRender may have changed the pixels (a camera rendering in between); take them as they are.
    UploadIfStale(t, target);
    lines_.Use();
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    glUniformMatrix4fv(lines_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments.size() * 2));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
    if (measure) stats.drawSeconds += SecondsSince(start);
    DeferReadBack(t, target);
}

void GlRenderBackend::DrawOverlay() {
    if (!valid_) return;
    RenderTexture& screen = RenderSystem::Of(engine_).screenTexture();
    Target& t = TargetFor(screen);
    if (!t.complete) return;
    // The screen's pixels as the frame left them (a scene without cameras leaves them to the engine).
    UploadIfStale(t, screen);
    const SteadyClock::time_point start = SteadyClock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
    overlay_->Draw(
        engine_, font(), [this](const std::string& sprite) { return TextureFor(Sprite(sprite)); }, t.width,
        t.height);
    stats.drawCalls += overlay_->lastDrawCalls();
    if (measure) {
        glFinish();
        stats.drawSeconds += SecondsSince(start);
    }
    DeferReadBack(t, screen);
    screenKey_ = &screen;
}

unsigned GlRenderBackend::screenFramebuffer() const {
    if (!screenKey_) return 0;
    auto it = targets_.find(screenKey_);
    return it == targets_.end() ? 0 : it->second->fbo;
}

void GlRenderBackend::PresentTo(int width, int height) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const unsigned fbo = screenFramebuffer();
    if (fbo && targets_.at(screenKey_)->complete) {
        const Target& t = *targets_.at(screenKey_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::Evict() {
    // Drops the GPU copies whose source is gone or that no frame has drawn for a while.
    auto stale = [&](long long lastUse) { return useClock_ - lastUse > kEvictAfter; };
    auto evict = [&](auto& cache, auto release) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second->owner.expired() || stale(it->second->lastUse)) {
                release(*it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    auto releaseBuffers = [](auto& g) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
        glDeleteVertexArrays(1, &g.vao);
    };
    evict(meshes_, releaseBuffers);
    evict(terrains_, releaseBuffers);
    evict(textures_, [](auto& t) { glDeleteTextures(1, &t.id); });
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->first != screenKey_ && stale(it->second->lastUse)) {
            Retire(*it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rc
