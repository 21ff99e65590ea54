#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace rc {

class Engine;
class Material;
class MeshBuilder;
class SceneObject;
class Transform;
struct Mesh;

// What the scenes' models are made of: meshes put together in code, materials of one colour, and parts that
// are seen but never collide (an object with only a mesh and its renderer).
class ModelParts {
public:
    // A lit "Standard" material of one colour, and an unlit one for what glows (lamps, flames, screens).
    static std::shared_ptr<Material> Paint(const std::string& name, Color color);
    static std::shared_ptr<Material> Glow(const std::string& name, Color color);
    // An unlit material for particles: a round puff, opaque in its middle and fading to nothing at its rim,
    // in `color` (smoke, sparks).
    static std::shared_ptr<Material> Puff(const std::string& name, Color color);
    // A sky for RenderSettings::skybox: `overhead` at the zenith fading to `horizon`, and `ground` below it.
    static std::shared_ptr<Material> Sky(const std::string& name, Color overhead, Color horizon,
                                         Color ground);
    // The builder's mesh, for sharing between every part that shows it. A part the builder refused is a
    // programming error: it is logged, and the mesh keeps the parts that were made.
    static std::shared_ptr<Mesh> Finish(const MeshBuilder& builder);
    // A child of `parent` showing `mesh` in `material`.
    // "Wheels" under `vehicle`: a tyre with a hub for each wheel of its VehicleController's layout
    // ("WheelFL", "WheelFR", "WheelRL", "WheelRR", then "Wheel4"...), sized by its wheel radius and moved by
    // WheelVisuals to follow the wheels; until the first physics step they hang at the suspension's rest
    // length.
    static SceneObject& BuildWheels(Engine& engine, SceneObject& vehicle);
    static SceneObject& Part(Engine& engine, const std::string& name, Transform& parent,
                             std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                             Vector3 position = Vector3::Zero(),
                             Quaternion rotation = Quaternion::Identity());
};

}  // namespace rc
