#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace rc {

class Engine;
class Material;
class SceneObject;
class Texture2D;
class Transform;

// The launcher truck, shared by the mission scenes and the screenshots: its chassis (rigid body, collider,
// four-wheeled vehicle, engine sound) and its look, the cab and the bed, and on the bed the launcher (four
// supports, the rail, the rocket with its afterburner, the launcher's clips). The cab, the bed and the rail
// are painted with the truck's "Topol" material, whose main texture is the livery. The builders add to an
// existing truck object, so that each scene names, places and completes it (the mission's arrow and launch
// controls).
class LauncherTruckModel {
public:
    static constexpr int kLiveryCount = 3;

    // The livery's texture name ("livery_desert", "livery_forest", "livery_arctic") and its title for object
    // and file names ("Desert", "Forest", "Arctic"); the index wraps around.
    static std::string LiveryName(int livery);
    static std::string LiveryTitle(int livery);
    // A new 8 × 8 texture of the livery: its paint, even. Every face of the blocks shows the whole texture,
    // so a pattern in it would cross roofs and ends too (a stripe did, as dark bands that read as shading).
    static std::shared_ptr<Texture2D> LiveryTexture(int livery);
    // A new white "Topol" material, showing `livery` as its main texture when one is given.
    static std::shared_ptr<Material> TopolMaterial(const std::shared_ptr<Texture2D>& livery = nullptr);

    // The rigid body (3000 kg), the box collider, the vehicle controller on four wheels and its engine sound.
    static void BuildChassis(SceneObject& truck);
    // "Cab" and "Bed" under `truck`, painted with `topol`.
    static void BuildBody(Engine& engine, SceneObject& truck, const std::shared_ptr<Material>& topol);

    struct Launcher {
        SceneObject* launcher = nullptr;     // carries the Animation with the launcher's clips
        SceneObject* afterburner = nullptr;  // switched off until the rocket fires
    };
    // "Launcher" under `truck`: the stowed supports, "Rail" (its beam painted with `topol`) and "Rail/Rocket"
    // with its "Afterburner" (particles and the rocket's roar, switched off).
    static Launcher BuildLauncher(Engine& engine, SceneObject& truck, const std::shared_ptr<Material>& topol);

    // The rocket's look under `parent`: "RocketBody" (3.35 m from the nozzle to the tip, 0.2 m in radius,
    // along z about the middle of its body, the tip 1.6 m ahead) with its red trim (nose cone and fins) and
    // nozzle.
    static SceneObject& BuildRocketLook(Engine& engine, Transform& parent);
    // A jerry can under `parent`, 0.9 m tall about its middle, red unless painted otherwise: the look of a
    // fuel pickup.
    static SceneObject& BuildFuelCanLook(Engine& engine, Transform& parent,
                                         Color color = {0.8f, 0.1f, 0.08f, 1});

    // The parts the model is made of, which the mission scenes use for their other boxes too: a new
    // "Standard" material of one colour, and a box on the one shared cube mesh that is seen but does not
    // collide.
    static std::shared_ptr<Material> Paint(const char* name, Color color);
    static SceneObject& Block(Engine& engine, const char* name, Transform& parent, Vector3 position,
                              Vector3 size, std::shared_ptr<Material> material);
};

}  // namespace rc
