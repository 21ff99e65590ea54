/*
 * Turns the scene into the flat lists of lights and draws that the later passes work from. Run
 * clears the output and collects the lights first, because the light mask of a draw is a set of
 * bits over positions in the finished light list. It then walks the drawables, fetches the buffers
 * and textures they need through the two caches, drops meshes and terrain chunks outside the
 * frustum, and files the rest as opaque or blended. Draws keep raw pointers into the mesh cache,
 * so its entries must not be evicted between this pass and the drawing.
 */
#include "platform/render/GlGatherPass.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Mathf.h"
#include "platform/physics/Terrain.h"
#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/GlTextureCache.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/Mesh.h"

namespace rc {

namespace {

// The colour of terrains: they carry no material of their own.
constexpr Color kTerrainColor{0.42f, 0.55f, 0.30f, 1};
// Sprites are this many image pixels to a world unit.
constexpr float kSpritePixelsPerUnit = 100;

using Draw = GlCameraDraws::Draw;
using LightData = GlCameraDraws::Light;

// The object's local-to-world matrix through its chain of parents.
Matrix4x4 WorldMatrix(const Transform& t) {
    // Each ancestor multiplies from the left, so the object's own transform applies first. A child
    // at x = 1 under a parent at x = 10 with scale 2 ends up at x = 12.
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
    for (const Transform* p = t.parent(); p; p = p->parent())
        m = Matrix4x4::TRS(p->localPosition, p->localRotation, p->localScale) * m;
    return m;
}

// Decides by the start of the name, case included: "Unlit/Color" is unlit, while an empty or
// unknown name counts as lit.
bool IsUnlitShader(const std::string& shader) {
    return shader.starts_with("Unlit") || shader.starts_with("Sprites") || shader.starts_with("UI") ||
           shader.starts_with("GUI") || shader.starts_with("Hidden/Internal-Colored");
}

// The six planes of a view-projection's frustum (inside: a·p + d >= 0), for culling boxes.
struct Frustum {
    // The planes are not normalised. Sees compares a distance and a radius scaled by the same
    // factor, so only the sign of their sum matters.
    float planes[6][4];

    // A point is inside when -w <= x, y, z <= w in clip space. Each axis gives two planes, row 3
    // plus the axis row for the lower bound and minus it for the upper: i = 0 is w + x >= 0 and i
    // = 1 is w - x >= 0.
    explicit Frustum(const Matrix4x4& vp) {
        for (int i = 0; i < 6; ++i) {
            const int row = i / 2;
            const float sign = i % 2 ? -1.0f : 1.0f;
            for (int c = 0; c < 4; ++c) planes[i][c] = vp(3, c) + sign * vp(row, c);
        }
    }

    // Whether a box given in local space under `model` may be seen.
    bool Sees(const Matrix4x4& model, Vector3 lo, Vector3 hi) const {
        // Replaces the turned box by the world-aligned box around it. The absolute matrix entries
        // add up how far each local half axis reaches along a world axis: a half size of 1 turned
        // 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
        const Vector3 centre = model.MultiplyPoint3x4((lo + hi) * 0.5f);
        const Vector3 half = (hi - lo) * 0.5f;
        Vector3 extent;
        for (int r = 0; r < 3; ++r) {
            const float e = std::abs(model(r, 0)) * half.x + std::abs(model(r, 1)) * half.y +
                            std::abs(model(r, 2)) * half.z;
            (r == 0 ? extent.x : r == 1 ? extent.y : extent.z) = e;
        }
        // The radius is the box's reach along the plane's normal, so the sum belongs to its most
        // inward corner. With a distance of -2, a radius of 1.5 gives -0.5 and the box is culled;
        // a radius of 3 gives 1 and it stays.
        for (const auto& p : planes) {
            const float distance = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
            const float radius =
                std::abs(p[0]) * extent.x + std::abs(p[1]) * extent.y + std::abs(p[2]) * extent.z;
            if (distance + radius < 0) return false;
        }
        // A box outside near a corner of the frustum may be wholly behind no single plane and
        // still pass. That costs a draw but loses nothing visible.
        return true;
    }
};
}  // namespace

// Expects an empty light list, which Run ensures by clearing first: both the limit and the choice
// of the default sun go by the list's size.
void GlGatherPass::GatherLights(GlCameraDraws& out) {
    RenderList* list = RenderList::Find(engine_);
    if (list)
        for (const RenderList::Entry& e : list->lights()) {
            // Only lights already taken count towards the limit, so disabled or inactive ones use
            // up no place.
            if (out.lights.size() >= GlCameraDraws::kMaxLights) break;
            const auto* light = static_cast<const Light*>(e.component);
            const SceneObject& o = light->sceneObject();
            if (!light->enabled() || !o.activeInHierarchy()) continue;
            LightData d{};
            // Type 1 is directional, which the partition and the count below test for; 0 is a spot
            // and 2 stands for the remaining types.
            d.type = light->type == LightType::Directional ? 1 : light->type == LightType::Spot ? 0 : 2;
            d.position = o.transform().position();
            d.direction = o.transform().forward();
            d.color = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
            d.range = light->range;
            // The angle is the full width of the cone in degrees, and the clamp keeps its half
            // below 90. For 60 degrees the cosines are cos 30 = 0.866 at the edge and cos 24 =
            // 0.914 at four fifths of the way out, so cone[1] is the larger one.
            const float half = Mathf::Clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad;
            d.cone[0] = std::cos(half);
            d.cone[1] = std::cos(half * 0.8f);
            d.cullingMask = light->cullingMask;
            out.lights.push_back(d);
        }
    std::vector<LightData>& lights = out.lights;
    // A scene with no light at all gets a sun from above and behind the viewer's left, so that it never
    // renders black.
    out.defaultSun = lights.empty();
    // This also covers a scene whose lights are all disabled and an engine without a render list.
    // The mask -1 has every bit set, so the sun reaches each layer.
    if (out.defaultSun)
        lights.push_back({1, {}, Vector3(0.35f, -0.8f, 0.5f).Normalized(), {1, 0.96f, 0.9f}, 0, {0, 0}, -1});

    // Directional lights first: pixels loop over those only, vertices over the rest.
    std::stable_partition(lights.begin(), lights.end(), [](const LightData& l) { return l.type == 1; });
    // Being the length of the leading run, this is also the index of the first light that is not
    // directional. The order is final from here on; reordering later would make the bits of the
    // light masks point at other lights.
    out.directionalCount = static_cast<int>(
        std::count_if(lights.begin(), lights.end(), [](const LightData& l) { return l.type == 1; }));
}

// The matrix is used for culling only, so it must be the one the picture is drawn with, or visible
// objects would be dropped.
void GlGatherPass::Run(const Camera& camera, const Matrix4x4& viewProjection, GlCameraDraws& out) {
    out.Clear();
    GatherLights(out);
    const std::vector<LightData>& lights = out.lights;
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    const Frustum frustum(viewProjection);

    // Bit i is set when light i shines on the layer. If light 0 reaches layers 2 and 3 and light 1
    // only layer 2, layer 3 gets mask 1 and layer 2 gets mask 3.
    auto lightMaskFor = [&](int layer) {
        int mask = 0;
        for (std::size_t i = 0; i < lights.size(); ++i)
            if (lights[i].cullingMask & (1 << layer)) mask |= 1 << i;
        return mask;
    };
    // The defaults go in first, so a missing material gives a white, untextured, lit surface, and
    // a missing property leaves just its own default in place.
    auto materialLook = [&](const std::shared_ptr<Material>& m, Color& color, unsigned& texture, bool& lit) {
        color = Color::White();
        texture = 0;
        lit = true;
        if (!m) return;
        if (m->HasProperty(Material::kColor)) color = m->GetColor(Material::kColor);
        if (m->HasProperty(Material::kMainTexture)) texture = textures_.For(m->mainTexture());
        lit = !IsUnlitShader(m->shader);
    };
    // Measures depth along the view direction from the object's origin (the matrix's last column),
    // not the straight distance. With the eye at zero looking along z, an object at (3, 0, 4) gets
    // 4, not 5. Taking the draw by value lets callers go on changing theirs.
    auto push = [&](Draw d, bool transparent) {
        d.distance = Vector3::Dot(Vector3(d.model(0, 3), d.model(1, 3), d.model(2, 3)) - eye, forward);
        (transparent ? out.blended : out.opaque).push_back(d);
    };

    // The lights are already gathered, so without a list the picture still gets the default sun,
    // just no draws.
    RenderList* list = RenderList::Find(engine_);
    if (!list) return;
    for (const RenderList::Entry& e : list->drawables()) {
        Component* component = e.component;
        const SceneObject* o = &component->sceneObject();
        if (!component->enabled() || !o->activeInHierarchy() || !(camera.cullingMask & (1 << o->layer)))
            continue;
        // The static_casts below rely on the entry's kind matching the component's real class;
        // nothing checks it at run time.
        switch (e.kind) {
            case RenderList::Kind::Mesh: {
                const auto* mr = static_cast<const MeshRenderer*>(component);
                const MeshFilter* filter = o->GetComponent<MeshFilter>();
                if (!filter || !filter->mesh || filter->mesh->triangles.empty()) continue;
                // Must come before the culling, which reads bounds that this call refreshes. It
                // gives null for a mesh with indices out of range.
                GlMeshBuffers* buffers = meshes_.ForMesh(filter->mesh);
                if (!buffers) continue;
                const Matrix4x4 model = WorldMatrix(o->transform());
                if (!frustum.Sees(model, buffers->boundsMin, buffers->boundsMax)) continue;
                Draw d{buffers,          0, buffers->indexCount, model, {}, 0, true, lightMaskFor(o->layer),
                       mr->sortingOrder, 0};
                materialLook(mr->sharedMaterial(), d.color, d.texture, d.lit);
                d.castsShadow = true;
                // Only the material's alpha decides, not the texture's. The small margin keeps an
                // alpha that rounding left just short of 1 among the opaque draws.
                push(d, d.color.a < 0.999f);
                break;
            }
            case RenderList::Kind::Terrain: {
                const auto* terrain = static_cast<const Terrain*>(component);
                if (!terrain->terrainData) continue;
                GlMeshBuffers* buffers = meshes_.ForTerrain(terrain->terrainData);
                // Only the position counts: a rotation or scale on the object does not affect its
                // terrain.
                const Matrix4x4 model = Matrix4x4::Translate(o->transform().position());
                const int mask = lightMaskFor(o->layer);
                for (const GlMeshBuffers::Chunk& chunk : buffers->chunks) {
                    if (!frustum.Sees(model, chunk.boundsMin, chunk.boundsMax)) continue;
                    const Vector3 centre = model.MultiplyPoint3x4((chunk.boundsMin + chunk.boundsMax) * 0.5f);
                    // Distance in chunk widths, so the detail adapts to the terrain's size. With
                    // chunks 32 units wide, a centre 80 units away gives 2.5 and so level 1. The
                    // lower bound avoids a division by zero.
                    const float away = Vector3::Distance(centre, eye) / std::max(buffers->chunkSize, 1e-3f);
                    const int level = away < 1.5f ? 0 : away < 3 ? 1 : away < 6 ? 2 : 3;
                    push({buffers, chunk.first[level], chunk.count[level], model, kTerrainColor, 0, true,
                          mask, 0, 0},
                         false);
                }
                break;
            }
            case RenderList::Kind::Sprite: {
                const auto* sprite = static_cast<const SpriteRenderer*>(component);
                if (sprite->sprite.empty()) continue;  // no sprite, nothing to show
                const std::shared_ptr<Texture2D> image = textures_.Sprite(sprite->sprite);
                GlMeshBuffers& quad = meshes_.Quad();
                Draw d{&quad, 0, quad.indexCount, {}, {}, 0, false, 0, sprite->sortingOrder, 0};
                Color materialColor;
                bool lit = false;
                // The lit flag goes into a throwaway variable, so the sprite stays unlit whatever
                // shader its material names.
                materialLook(sprite->sharedMaterial(), materialColor, d.texture, lit);
                // Replaces the texture just taken from the material, which thus contributes only
                // its colour.
                d.texture = textures_.For(image);
                d.color = sprite->color * materialColor;
                // An image of 200 by 50 pixels becomes 2 by 0.5 units; without an image the sprite
                // is one unit square.
                const float sw = image ? image->width() / kSpritePixelsPerUnit : 1.0f;
                const float sh = image ? image->height() / kSpritePixelsPerUnit : 1.0f;
                // The scale applies before the object's matrix, so a flip mirrors the quad about
                // its own centre, along its own axes.
                d.model = WorldMatrix(o->transform()) *
                          Matrix4x4::Scale({sprite->flipX ? -sw : sw, sprite->flipY ? -sh : sh, 1});
                push(d, true);
                break;
            }
            case RenderList::Kind::Particles: {
                const auto* particles = static_cast<const ParticleSystemRenderer*>(component);
                const ParticleSystem* system = o->GetComponent<ParticleSystem>();
                if (!system || system->particles().empty()) continue;
                GlMeshBuffers& quad = meshes_.Quad();
                Draw d{&quad, 0, quad.indexCount, {}, {}, 0, false, 0, particles->sortingOrder, 0};
                bool lit = false;
                materialLook(particles->sharedMaterial(), d.color, d.texture, lit);
                // World-space particles already have final positions; the others follow the
                // object.
                const Matrix4x4 world =
                    system->worldSpace ? Matrix4x4::Identity() : WorldMatrix(o->transform());
                // Camera-facing quads.
                const Matrix4x4 facing = Matrix4x4::Rotate(camera.transform().rotation());
                const Color base = d.color;
                for (const ParticleSystem::Particle& p : system->particles()) {
                    // The share of its life a particle has used. A lifetime of zero counts as
                    // newborn, which avoids the division.
                    const float life = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 0.0f;
                    // The draw is reused for each particle, so the colour starts afresh or the
                    // fading would add up. At age 1.5 of 2, a base alpha of 0.8 becomes 0.8 * 0.25
                    // = 0.2.
                    d.color = base;
                    d.color.a *= 1 - life;
                    // Only the particle's position goes through the object's matrix. The quad
                    // takes its size from the system and its turn from the camera, so the object's
                    // scale and rotation do not distort it.
                    d.model = Matrix4x4::Translate(world.MultiplyPoint3x4(p.position)) * facing *
                              Matrix4x4::Scale({system->startSize, system->startSize, system->startSize});
                    push(d, true);
                }
                break;
            }
            case RenderList::Kind::Light:
                break;
        }
    }
}

}  // namespace rc
