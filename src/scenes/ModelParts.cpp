/*
 * Makes the shared pieces of a model and hangs them in the scene. The material makers choose a
 * shader by name and set its colours, Finish turns a MeshBuilder's result into a shared mesh, and
 * Part joins a mesh and a material on a new child object. BuildWheels runs through all of these
 * steps for a vehicle. Meshes and materials are held by shared_ptr, so several parts can show the
 * same one, and a change to it shows on all of them.
 */
#include "scenes/ModelParts.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/MeshBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelVisuals.h"

namespace rc {

std::shared_ptr<Material> ModelParts::Paint(const std::string& name, Color color) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(color);
    return m;
}

std::shared_ptr<Material> ModelParts::Glow(const std::string& name, Color color) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->name = name;
    m->SetColor(color);
    return m;
}

std::shared_ptr<Material> ModelParts::Puff(const std::string& name, Color color) {
    // Drawn on the first call and kept from then on, so every puff material shares this one
    // texture. Its pixels are white and differ in alpha alone, which leaves the tint to the
    // material's colour.
    static const std::shared_ptr<Texture2D> puff = [] {
        constexpr int kSize = 64;
        auto t = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres are mapped to -1..1: x = 0 gives -0.984 and x = 63 gives 0.984, so
                // the puff is symmetric.
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                // Corners lie further than 1 from the middle; the clamp keeps their alpha at 0
                // instead of letting it go negative.
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // The cube holds the middle nearly solid: halfway out, r = 0.5 still gives an
                // alpha of 0.875.
                const float a = 1 - r * r * r;  // full in the middle, soft to the rim
                t->SetPixel(x, y, {1, 1, 1, a});
            }
        t->Apply();
        return t;
    }();
    auto m = std::make_shared<Material>("Unlit/Transparent");
    m->name = name;
    m->SetColor(color);
    m->SetMainTexture(puff);
    return m;
}

std::shared_ptr<Material> ModelParts::Sky(const std::string& name, Color overhead, Color horizon,
                                          Color ground) {
    // The overhead colour is the material's main colour; the other two are properties found by
    // name, so whatever draws the sky must use the same names.
    auto m = Paint(name, overhead);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_GroundColor", ground);
    return m;
}

std::shared_ptr<Mesh> ModelParts::Finish(const MeshBuilder& builder) {
    if (!builder.ok()) Log::Error("model mesh " + builder.error());
    // The shared mesh is an object of its own, so it outlives the builder, which may be a
    // temporary as in BuildWheels. The result is never null, even after an error.
    return std::make_shared<Mesh>(builder.mesh());
}

SceneObject& ModelParts::BuildWheels(Engine& engine, SceneObject& vehicle) {
    // Both materials are made once and shared by the wheels of every vehicle built here.
    static const auto rubber = Paint("Rubber", {0.07f, 0.07f, 0.08f, 1});
    static const auto rim = Paint("Hub", {0.55f, 0.56f, 0.5f, 1});
    SceneObject& wheels = engine.CreateObject("Wheels", &vehicle.transform());
    WheelVisuals& visuals = wheels.AddComponent<WheelVisuals>();
    const VehicleController* controller = vehicle.GetComponent<VehicleController>();
    // Without a controller there is no layout to follow, so the caller gets a "Wheels" object with
    // no wheels under it. The controller must be on the vehicle, with its radius and layout set,
    // before this call, as they are read here once.
    if (!controller) return wheels;
    const float r = controller->wheelRadius, width = 0.84f * r;
    // A quarter turn about z lays the cylinders along x, the axis on which the boxes of the cross
    // have their width.
    const Quaternion axle = Quaternion::Euler(0, 0, 90);
    // The tyre carries a cross over its faces, so that it shows the wheel roll.
    const auto tyre = Finish(MeshBuilder("Tyre")
                                 .Cylinder({0, 0, 0}, r, width, 16, axle)
                                 .Box({0, 0, 0}, {width + 0.04f, 0.14f * r, r})
                                 .Box({0, 0, 0}, {width + 0.04f, r, 0.14f * r}));
    // For a radius of 0.5 the widths are 0.42 for the tyre, 0.44 for the hub and 0.46 for the
    // cross. Keeping them different stops the faces from lying in one plane and flickering.
    const auto hub = Finish(MeshBuilder("Hub").Cylinder({0, 0, 0}, 0.6f * r, width + 0.02f, 12, axle));
    static constexpr const char* kNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const std::vector<Vector3>& layout = controller->wheelPositions;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const std::string name = i < std::size(kNames) ? kNames[i] : "Wheel" + std::to_string(i);
        SceneObject& wheel = Part(engine, name, wheels.transform(), tyre, rubber,
                                  layout[i] + Vector3::Down() * controller->suspensionRestLength);
        // As a child of the wheel the hub moves and rolls with it, so WheelVisuals is given the
        // wheel alone.
        Part(engine, "Hub", wheel.transform(), hub, rim);
        // Added in the order of wheelPositions, so index i means the same wheel in both lists.
        visuals.wheels.emplace_back(&wheel.transform());
    }
    return wheels;
}

SceneObject& ModelParts::Part(Engine& engine, const std::string& name, Transform& parent,
                              std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                              Vector3 position, Quaternion rotation) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.transform().localPosition = position;
    o.transform().localRotation = rotation;
    o.AddComponent<MeshFilter>().mesh = std::move(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

}  // namespace rc
