#pragma once

#include <memory>
#include <string>

namespace rc {

class Engine;
class Material;
class SceneObject;
class Transform;

enum class PrimitiveType { Cube, Sphere };

// Ready-made scene objects with a mesh, a matching collider and a renderer: a unit cube with a box collider,
// and a sphere of diameter 1 with a sphere collider. Each kind shares one mesh and one default material.
class Primitive {
public:
    static SceneObject& Create(Engine& engine, PrimitiveType type, std::string name = {},
                               Transform* parent = nullptr);
    // The grey material new primitives start with.
    static std::shared_ptr<Material> DefaultMaterial();
};

}  // namespace rc
