/*
 * Builds the playable metro station in code. BuildDemoScene calls the builders in turn, and they
 * make their objects through small helpers for solid blocks, trigger boxes and drawn parts,
 * coloured from one shared set of materials. The builders also hand the station's components
 * references to what they work on, so the thing referred to has to be made first: the station
 * speaker before the train, the collected waypoints before the route. Measures in separate
 * builders depend on one another, so moving a wall, gate, doorway or zone means checking its
 * neighbours and the walks in DemoAutoplay.
 */
#include "scenes/DemoScene.h"

#include <memory>
#include <string>
#include <vector>

#include "flow/SceneTime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Primitive.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AnimationClip.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AnimatorController.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ReflectionProbe.h"
#include "platform/scene/RenderSettings.h"
#include "platform/services/Mesh.h"
#include "platform/services/MeshBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/Text.h"
#include "scenes/DemoNames.h"
#include "scenes/DemoTour.h"
#include "scenes/FlowScenes.h"
#include "scenes/ModelParts.h"
#include "scenes/SceneWidgets.h"
#include "station/ActivateOnCollision.h"
#include "station/BakeAllProbes.h"
#include "station/BotVisibility.h"
#include "station/CustomWaypoints.h"
#include "station/FirstPersonWalker.h"
#include "station/Gate.h"
#include "station/LeftDoor.h"
#include "station/ParkedRailcar_Interaction.h"
#include "station/PassengersGenerator.h"
#include "station/RemoveDemoMessage.h"
#include "station/Respawner.h"
#include "station/RightDoor.h"
#include "station/RotateGameObject.h"
#include "station/ServiceDoor.h"
#include "station/SubwayTrigger.h"
#include "station/TicketMachine.h"
#include "station/Timer.h"
#include "station/Traffic.h"
#include "station/Train1.h"
#include "station/TrainDoors.h"
#include "station/Train_PA.h"
#include "station/VendingMachine.h"
#include "station/Waypoint.h"
#include "station/WaypointParent.h"
#include "station/WaypointRoute.h"

namespace rc {

namespace {

// The station runs along the world z axis: the main track at x = 0, the platform east of it (x 1.6 to 9),
// a siding with the parked railcars beyond the platform's south half, the gate line at x = 14 and the
// concourse up to x = 30, where the service door leads out. Floors have their top at y = 0, the track beds at
// y = −1.2; past the platform's ends there is nothing but the fall zone.
constexpr float kTrainWaitZ = -160;  // out of sight, south of the station
// A car stopped here has its doorways at world z −5 and 5, the same as in its own space.
// DemoAutoplay boards at z = 5, so a change here moves the door away from its path.
constexpr float kTrainStopZ = 0;
constexpr float kTrainGoneZ = 250;
// The clips' lengths. The arrival covers 160 units in 10 seconds, 16 a second on average; the
// departure covers 250 in 12, about 20.8 a second.
constexpr float kArrivalSeconds = 10;
constexpr float kDepartureSeconds = 12;
constexpr const char* kFont = "DejaVuSans";

// A unit cube scaled to `size`, so `size` is its full extent and `center` its middle, both in the
// parent's space. The scale is passed on to children, which is why parts fixed to a block go
// through OnBlock.
SceneObject& Block(Engine& engine, const std::string& name, Vector3 center, Vector3 size,
                   Transform* parent = nullptr) {
    SceneObject& o = Primitive::Create(engine, PrimitiveType::Cube, name, parent);
    o.transform().localPosition = center;
    o.transform().localScale = size;
    return o;
}

// For parts of the building that stay where they are; what moves, such as door leaves and gate
// arms, is made with Block instead.
SceneObject& StaticBlock(Engine& engine, const std::string& name, Vector3 center, Vector3 size) {
    SceneObject& o = Block(engine, name, center, size);
    o.isStatic = true;
    return o;
}

// The size goes into the collider and the object keeps a scale of 1, so children can be placed and
// sized in plain units. The box is centred on `position` unless the caller shifts its centre.
SceneObject& TriggerBox(Engine& engine, const std::string& name, Vector3 position, Vector3 size,
                        Transform* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent);
    o.transform().localPosition = position;
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return o;
}

// A visible part without a collider (for bodies whose collider sits on the parent).
SceneObject& Model(Engine& engine, const std::string& name, Transform& parent, Vector3 scale) {
    // One cube mesh serves every model made here, across repeated builds of the scene as well.
    static const std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(Mesh::Cube());
    SceneObject& o = engine.CreateObject(name, &parent);
    o.transform().localScale = scale;
    o.AddComponent<MeshFilter>().mesh = cube;
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Primitive::DefaultMaterial());
    return o;
}

// The station's colours. Blocks keep their colliders; only their material changes.
struct StationPaints {
    std::shared_ptr<Material> concrete = ModelParts::Paint("Concrete", {0.66f, 0.65f, 0.62f, 1});
    std::shared_ptr<Material> tiles = ModelParts::Paint("FloorTiles", {0.78f, 0.75f, 0.69f, 1});
    std::shared_ptr<Material> ballast = ModelParts::Paint("Ballast", {0.33f, 0.31f, 0.29f, 1});
    std::shared_ptr<Material> sleeper = ModelParts::Paint("Sleepers", {0.3f, 0.22f, 0.16f, 1});
    std::shared_ptr<Material> steel = ModelParts::Paint("Steel", {0.55f, 0.56f, 0.58f, 1});
    std::shared_ptr<Material> gateLine = ModelParts::Paint("GateLine", {0.5f, 0.56f, 0.64f, 1});
    std::shared_ptr<Material> wall = ModelParts::Paint("StationWall", {0.78f, 0.7f, 0.56f, 1});
    std::shared_ptr<Material> edgeLine = ModelParts::Paint("PlatformEdgeLine", {0.95f, 0.8f, 0.1f, 1});
    std::shared_ptr<Material> trainBody = ModelParts::Paint("TrainBody", {0.85f, 0.87f, 0.9f, 1});
    std::shared_ptr<Material> railcarBody = ModelParts::Paint("RailcarBody", {0.2f, 0.42f, 0.55f, 1});
    std::shared_ptr<Material> carStripe = ModelParts::Paint("CarStripe", {0.8f, 0.12f, 0.1f, 1});
    std::shared_ptr<Material> carDoor = ModelParts::Paint("CarDoor", {0.85f, 0.62f, 0.1f, 1});
    std::shared_ptr<Material> carRoof = ModelParts::Paint("CarRoof", {0.45f, 0.47f, 0.5f, 1});
    std::shared_ptr<Material> underframe = ModelParts::Paint("Underframe", {0.14f, 0.14f, 0.15f, 1});
    std::shared_ptr<Material> glass = ModelParts::Paint("CarGlass", {0.12f, 0.17f, 0.23f, 1});
    std::shared_ptr<Material> headlight = ModelParts::Glow("CarLamp", {1.0f, 0.95f, 0.8f, 1});
    std::shared_ptr<Material> gateArm = ModelParts::Paint("GateArm", {0.85f, 0.15f, 0.12f, 1});
    std::shared_ptr<Material> cabinet = ModelParts::Paint("GateCabinet", {0.3f, 0.32f, 0.36f, 1});
    std::shared_ptr<Material> goLamp = ModelParts::Glow("GateLamp", {0.2f, 1.0f, 0.35f, 1});
    std::shared_ptr<Material> ticketBody = ModelParts::Paint("TicketMachine", {0.15f, 0.33f, 0.68f, 1});
    std::shared_ptr<Material> sodaBody = ModelParts::Paint("SodaMachine", {0.78f, 0.1f, 0.1f, 1});
    std::shared_ptr<Material> screen = ModelParts::Glow("Screen", {0.55f, 0.85f, 1.0f, 1});
    std::shared_ptr<Material> sodaFront = ModelParts::Glow("SodaFront", {0.95f, 0.95f, 0.9f, 1});
    std::shared_ptr<Material> header = ModelParts::Glow("MachineHeader", {1.0f, 0.85f, 0.2f, 1});
    std::shared_ptr<Material> dark = ModelParts::Paint("MachineDark", {0.1f, 0.1f, 0.11f, 1});
    std::shared_ptr<Material> sodaCan = ModelParts::Paint("SodaCan", {0.85f, 0.1f, 0.12f, 1});
    std::shared_ptr<Material> serviceDoor = ModelParts::Paint("ServiceDoor", {0.35f, 0.45f, 0.38f, 1});
    std::shared_ptr<Material> crate = ModelParts::Paint("Crate", {0.6f, 0.45f, 0.25f, 1});
    std::shared_ptr<Material> bin = ModelParts::Paint("Bin", {0.2f, 0.4f, 0.25f, 1});
    std::shared_ptr<Material> skin = ModelParts::Paint("Skin", {0.86f, 0.68f, 0.55f, 1});
    std::shared_ptr<Material> advert = ModelParts::Glow("AdvertPanel", {0.95f, 0.6f, 0.2f, 1});
    std::shared_ptr<Material> sign = ModelParts::Paint("StationSign", {0.1f, 0.3f, 0.7f, 1});
    // Picked by passenger index modulo the list's size, so the six passengers of the platform wear
    // six different coats.
    std::vector<std::shared_ptr<Material>> clothes = {ModelParts::Paint("Coat1", {0.25f, 0.3f, 0.55f, 1}),
                                                      ModelParts::Paint("Coat2", {0.55f, 0.2f, 0.2f, 1}),
                                                      ModelParts::Paint("Coat3", {0.3f, 0.45f, 0.3f, 1}),
                                                      ModelParts::Paint("Coat4", {0.5f, 0.45f, 0.35f, 1}),
                                                      ModelParts::Paint("Coat5", {0.2f, 0.2f, 0.22f, 1}),
                                                      ModelParts::Paint("Coat6", {0.6f, 0.5f, 0.15f, 1})};
};

// Made on first use and kept until the program ends, so a reloaded scene wears the same material
// objects. They are shared: changing one in place changes whatever wears it, so a new look needs
// its own entry.
const StationPaints& Paints() {
    static const StationPaints paints;
    return paints;
}

// The object must have a MeshRenderer, as those from Block and Model do, since the result of the
// lookup is used unchecked. It returns the same object, so a call can wrap the creation of a
// block.
SceneObject& Painted(SceneObject& o, const std::shared_ptr<Material>& material) {
    o.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    return o;
}

// A part that rides on a scaled block: `size` and `position` in metres, turned into the block's own space.
SceneObject& OnBlock(Engine& engine, const std::string& name, SceneObject& block, Vector3 position,
                     Vector3 size, const std::shared_ptr<Material>& material) {
    static const std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(Mesh::Cube());
    // Dividing by the block's scale cancels the stretch that the child inherits, so no component
    // of that scale may be zero. On a door leaf scaled (0.08, 2.2, 0.8), a window 0.7 high gets a
    // local height of 0.7 / 2.2, about 0.32, and an offset of 0.4 becomes about 0.18.
    const Vector3 s = block.transform().localScale;
    SceneObject& o = ModelParts::Part(engine, name, block.transform(), cube, material,
                                      {position.x / s.x, position.y / s.y, position.z / s.z});
    o.transform().localScale = {size.x / s.x, size.y / s.y, size.z / s.z};
    return o;
}

std::shared_ptr<const AudioClip> Sound(Engine& engine, const std::string& name) {
    return engine.resources.LoadAudioClip("Sounds/" + name);
}

// Silent until something plays it; a caller that wants sound from the start turns playOnAwake back
// on, as the station ambience does.
AudioSource& Speaker(Engine& engine, const std::string& name, Vector3 position) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().localPosition = position;
    return o.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
}

// Two rails on sleepers along z, `length` long about (x, z), on a bed whose top is at y = −1.2.
void BuildTrack(Engine& engine, const std::string& name, float x, float z, float length) {
    const StationPaints& paint = Paints();
    // One builder for each material, so a whole track is two meshes however many sleepers it has.
    MeshBuilder rails(name + "Rails"), sleepers(name + "Sleepers");
    // The rails reach from y = −1.17 to −1.03. The sleepers' tops are at −1.14, so the rails sink
    // 0.03 into them and no gap shows. The car wheels are set by the rail tops at −1.03.
    for (const float side : {-0.72f, 0.72f}) rails.Box({x + side, -1.1f, z}, {0.08f, 0.14f, length});
    // One sleeper a metre, the first half a metre in from the end: a track 60 long about z = 0 has
    // them from −29.5 to 29.5, which makes 60.
    for (float at = z - length / 2 + 0.5f; at < z + length / 2; at += 1.0f)
        sleepers.Box({x, -1.17f, at}, {2.3f, 0.06f, 0.22f});
    SceneObject& track = engine.CreateObject(name);
    ModelParts::Part(engine, name + "Rails", track.transform(), ModelParts::Finish(rails), paint.steel);
    ModelParts::Part(engine, name + "Sleepers", track.transform(), ModelParts::Finish(sleepers),
                     paint.sleeper);
}

void BuildFloorsAndWalls(Engine& engine) {
    // An evening sky over the open platform: deep blue overhead, paler towards the horizon.
    RenderSettings::Of(engine).skybox = ModelParts::Sky("Sky_Evening", {0.10f, 0.17f, 0.36f, 1},
                                                        {0.45f, 0.49f, 0.62f, 1}, {0.16f, 0.17f, 0.20f, 1});
    const StationPaints& paint = Paints();
    // Floors are 0.5 thick with their middle at −0.25, which puts the top at 0. The platform spans
    // x 5.3 ± 3.7, that is 1.6 to 9, and its edge leaves 0.1 to a car floor that ends at x = 1.5.
    Painted(StaticBlock(engine, "PlatformFloor", {5.3f, -0.25f, 0}, {7.4f, 0.5f, 60}), paint.concrete);
    // Fills x 9 to 14 between platform and gate line, but only from z = −4 northward; south of
    // that the same strip is the siding's bed.
    Painted(StaticBlock(engine, "Crossing", {11.5f, -0.25f, 13}, {5, 0.5f, 34}), paint.concrete);
    Painted(StaticBlock(engine, "ConcourseFloor", {22, -0.25f, 0}, {16, 0.5f, 60}), paint.tiles);
    // Reaches from x = −2 to 1.6, where it meets the platform's edge; its top is 1.25 − 0.05 = 1.2
    // below the floors.
    Painted(StaticBlock(engine, "TrackBed", {-0.2f, -1.45f, 0}, {3.6f, 0.5f, 60}), paint.ballast);
    Painted(StaticBlock(engine, "SidingBed", {11.5f, -1.45f, -17}, {5, 0.5f, 26}), paint.ballast);
    Painted(StaticBlock(engine, "ServiceRoomFloor", {32, -0.25f, 0}, {4, 0.5f, 6}), paint.tiles);
    // The gate line, open only at the two gates (z 1..3 and 5..7).
    Painted(StaticBlock(engine, "GateLineSouth", {14, 1.25f, -14.5f}, {0.2f, 2.5f, 31}), paint.gateLine);
    // The three pieces cover z −30 to 1, 3 to 5 and 7 to 30. The openings between them are centred
    // on z = 2 and 6, where BuildDemoScene puts the gates, so the two places have to change
    // together.
    Painted(StaticBlock(engine, "GateLineMiddle", {14, 1.25f, 4}, {0.2f, 2.5f, 2}), paint.gateLine);
    Painted(StaticBlock(engine, "GateLineNorth", {14, 1.25f, 18.5f}, {0.2f, 2.5f, 23}), paint.gateLine);
    // The concourse's back wall, open at the service door (z −1..1).
    Painted(StaticBlock(engine, "BackWallSouth", {30, 1.25f, -15.5f}, {0.2f, 2.5f, 29}), paint.wall);
    // With its southern twin it leaves z −1 to 1 free, exactly the width of the service door's
    // leaf.
    Painted(StaticBlock(engine, "BackWallNorth", {30, 1.25f, 15.5f}, {0.2f, 2.5f, 29}), paint.wall);
    // The yellow line along the platform's edge, and the rails of the line and of the siding.
    SceneObject& edge = engine.CreateObject("PlatformEdge");
    // Lies on the floor and rises 0.01 above it, so that it is not lost in the platform's own
    // surface. It covers x 1.8 to 2.1, a little back from the edge at 1.6.
    ModelParts::Part(
        engine, "PlatformEdgeLine", edge.transform(),
        ModelParts::Finish(MeshBuilder("PlatformEdgeLine").Box({1.95f, 0.005f, 0}, {0.3f, 0.01f, 60})),
        paint.edgeLine);
    BuildTrack(engine, "MainTrack", -0.2f, 0, 60);
    BuildTrack(engine, "SidingTrack", 11, -17, 26);
}

// One car body along z: floor, roof, end walls and side walls with a doorway (1.6 wide) at each z in
// `doorways` on both sides; each doorway holds a LeftDoor leaf (opening toward −z) and a RightDoor leaf. The
// walls wear `bodyPaint` with a stripe and windows between the doorways; each door leaf has a window that
// slides with it; under the floor run two bogies, on the roof sits the air conditioning, and each end has a
// windscreen and two lamps.
void BuildCarBody(Engine& engine, SceneObject& car, float length, const std::vector<float>& doorways,
                  const std::string& prefix, const std::shared_ptr<Material>& bodyPaint) {
    const StationPaints& paint = Paints();
    Transform& t = car.transform();
    const float half = length / 2;
    // The floor's top is at y = 0, level with the platform, so the player can step across without
    // a change of height. The walls stand on it up to 2.4, where the roof begins.
    Painted(Block(engine, prefix + "Floor", {0, -0.1f, 0}, {3, 0.2f, length}, &t), paint.underframe);
    Painted(Block(engine, prefix + "Roof", {0, 2.5f, 0}, {3, 0.2f, length}, &t), paint.carRoof);
    // Set in by half its thickness, so the wall's outer face ends flush with the car's length.
    Painted(Block(engine, prefix + "FrontWall", {0, 1.2f, half - 0.05f}, {3, 2.4f, 0.1f}, &t), bodyPaint);
    Painted(Block(engine, prefix + "BackWall", {0, 1.2f, -half + 0.05f}, {3, 2.4f, 0.1f}, &t), bodyPaint);
    // Trim is gathered by material over the whole car and becomes one mesh each at the end. This
    // suits only parts that stay fixed to the car, so the windows of the sliding leaves are made
    // separately.
    MeshBuilder glass(prefix + "Windows"), stripe(prefix + "Stripe"), lamps(prefix + "Lamps");
    MeshBuilder bogies(prefix + "Bogies"), roofGear(prefix + "RoofGear");
    // Window and stripe panels pass through the wall, so that they show from inside the car as well.
    const auto panels = [&](float side, float from, float to) {
        // A wall piece of a metre or less gets a stripe but no window. The glass is 0.5 shorter
        // than the wall: between doorways at −5 and 5 the piece runs from −4.2 to 4.2, 8.4 long,
        // and its window is 7.9. A thickness of 0.13 against the wall's 0.1 makes it stand out
        // 0.015 on both faces.
        if (to - from > 1.0f) glass.Box({side, 1.55f, (from + to) / 2}, {0.13f, 0.75f, to - from - 0.5f});
        stripe.Box({side, 0.75f, (from + to) / 2}, {0.13f, 0.16f, to - from});
    };
    // Runs on across both sides, so names stay unique within a car: with two doorways the east
    // side has doors 1 and 2 and the west side 3 and 4.
    int leaf = 0;
    for (const float side : {1.5f, -1.5f}) {
        const char* sideName = side > 0 ? "East" : "West";
        float from = -half;
        // `from` moves along the car as wall pieces are laid, so the doorways must be in ascending
        // order and more than 1.6 apart, with room left at the ends. For a car 20 long with doors
        // at −5 and 5, the pieces are −10 to −5.8, −4.2 to 4.2 and 5.8 to 10.
        for (const float door : doorways) {
            const float to = door - 0.8f;
            Painted(Block(engine, prefix + sideName + "Wall" + std::to_string(leaf),
                          {side, 1.2f, (from + to) / 2}, {0.1f, 2.4f, to - from}, &t),
                    bodyPaint);
            panels(side, from, to);
            from = door + 0.8f;
            const std::string n = std::to_string(++leaf);
            // Two leaves 0.8 wide, centred 0.4 to either side of the doorway's middle, fill the
            // gap of 1.6. The left one is on the −z side whichever side of the car it is on.
            for (const bool left : {true, false}) {
                SceneObject& doorLeaf =
                    Painted(Block(engine, prefix + sideName + (left ? "DoorLeft" : "DoorRight") + n,
                                  {side, 1.1f, door + (left ? -0.4f : 0.4f)}, {0.08f, 2.2f, 0.8f}, &t),
                            paint.carDoor);
                if (left)
                    doorLeaf.AddComponent<LeftDoor>();
                else
                    doorLeaf.AddComponent<RightDoor>();
                // A child of the leaf, so that it slides along with it, and thicker than the leaf
                // so that it shows on both faces.
                OnBlock(engine, doorLeaf.name + "Window", doorLeaf, {0, 0.4f, 0}, {0.12f, 0.7f, 0.55f},
                        paint.glass);
            }
        }
        // The piece from the last doorway to the car's end. For a car without doorways `from` is
        // still −half, and this one piece is the whole side.
        Painted(Block(engine, prefix + sideName + "WallEnd", {side, 1.2f, (from + half) / 2},
                      {0.1f, 2.4f, half - from}, &t),
                bodyPaint);
        panels(side, from, half);
    }
    for (const float end : {half - 0.05f, -half + 0.05f}) {
        glass.Box({0, 1.6f, end}, {2.0f, 0.8f, 0.13f});
        stripe.Box({0, 0.75f, end}, {3.0f, 0.16f, 0.13f});
        for (const float x : {-1.0f, 1.0f}) lamps.Box({x, 0.45f, end}, {0.3f, 0.15f, 0.14f});
    }
    // Bogies with their wheels on the rails (whose tops are at y = −1.03).
    const float axle = -1.03f + 0.38f;
    // The bogies sit 2.2 in from the ends: at z ±7.8 for a car 20 long and ±2.8 for one of 10.
    // Each has four wheels, and the turn of 90 degrees about z lays the cylinders' axes across the
    // car.
    for (const float bogie : {half - 2.2f, -half + 2.2f}) {
        bogies.Box({0, -0.4f, bogie}, {2.2f, 0.35f, 2.6f});
        for (const float x : {-0.72f, 0.72f})
            for (const float dz : {-0.8f, 0.8f})
                bogies.Cylinder({x, axle, bogie + dz}, 0.38f, 0.12f, 12, Quaternion::Euler(0, 0, 90));
    }
    // Capped at 4: a car of 20 would give 6 and gets 4, one of 10 gets 3. The box rests on the
    // roof's top at y = 2.6.
    roofGear.Box({0, 2.75f, 0}, {1.8f, 0.3f, std::min(4.0f, length * 0.3f)});
    ModelParts::Part(engine, prefix + "Windows", t, ModelParts::Finish(glass), paint.glass);
    ModelParts::Part(engine, prefix + "Stripe", t, ModelParts::Finish(stripe), paint.carStripe);
    ModelParts::Part(engine, prefix + "Lamps", t, ModelParts::Finish(lamps), paint.headlight);
    ModelParts::Part(engine, prefix + "Bogies", t, ModelParts::Finish(bogies), paint.underframe);
    ModelParts::Part(engine, prefix + "RoofGear", t, ModelParts::Finish(roofGear), paint.steel);
}

std::shared_ptr<const AnimatorController> TrainController() {
    auto arrive = std::make_shared<AnimationClip>();
    arrive->name = "TrainArrive";
    arrive->length = kArrivalSeconds;
    // The train has no parent, so these positions are the world's. The first key matches where
    // BuildTrain places the train, so the arrival starts without a jump.
    arrive->positionTrack = {{0, {0, 0, kTrainWaitZ}}, {kArrivalSeconds, {0, 0, kTrainStopZ}}};
    // Timed at the clip's very end, when the train has reached its stopping place. The name is
    // matched as text, so it has to stay the same as the handler's.
    arrive->events = {{kArrivalSeconds, "OpenDoors"}};
    auto depart = std::make_shared<AnimationClip>();
    depart->name = "TrainDepart";
    depart->length = kDepartureSeconds;
    // Starts from the position where the arrival ended, so the train pulls away from where it
    // stands.
    depart->positionTrack = {{0, {0, 0, kTrainStopZ}}, {kDepartureSeconds, {0, 0, kTrainGoneZ}}};
    auto c = std::make_shared<AnimatorController>();
    c->name = "TrainController";
    // "Waiting" and "Reset" have no clip: the train holds where it stands (the reset puts it back at its
    // waiting place).
    c->states = {{"Waiting", nullptr, "", 1},
                 {"Arrive", arrive, "", 1},
                 {"Depart", depart, "", 1},
                 {"Reset", nullptr, "", 1}};
    // The last entry of each transition, like the default state, refers to a state by name and
    // must match the list above exactly. The first entries are names too, which the code that sets
    // the train going has to use letter for letter.
    c->transitions = {{"LaunchTrain", "", "Arrive"}, {"depart", "", "Depart"}, {"reset", "", "Reset"}};
    c->defaultState = "Waiting";
    return c;
}

void BuildTrain(Engine& engine, AudioSource& stationSpeaker) {
    SceneObject& train = engine.CreateObject("Train");
    train.transform().localPosition = {0, 0, kTrainWaitZ};
    // The body, its doors and the lamps are children of the train, so the clip that moves the
    // train's root carries them along. The doorways at −5 and 5 also fix where the cabin lamps
    // hang.
    BuildCarBody(engine, train, 20, {-5, 5}, "Car", Paints().trainBody);
    for (const float z : {-5.0f, 5.0f}) {
        SceneObject& lamp =
            engine.CreateObject(z < 0 ? "CabinLightSouth" : "CabinLightNorth", &train.transform());
        lamp.transform().localPosition = {0, 2.3f, z};
        lamp.AddComponent<Light>().range = 6;
    }
    train.AddComponent<Animator>().controller = TrainController();
    train.AddComponent<AudioSource>([](AudioSource& s) {
        s.playOnAwake = false;
        s.spatialBlend = 1;
    });
    // The inside of the car.
    BoxCollider& inside = train.AddComponent<BoxCollider>();
    inside.isTrigger = true;
    inside.center = {0, 1.1f, 0};
    // Kept within the walls: it ends at x = 1.2, while the player's capsule, with its radius of
    // 0.3, reaches only to 1.3 when it stands right at the platform's edge at 1.6. Waiting beside
    // the car is therefore not taken for being inside it.
    inside.size = {2.4f, 2, 19.4f};
    train.AddComponent<TrainDoors>();
    Train1& t = train.AddComponent<Train1>();
    // The fixed speaker over the platform, not the source on the train itself; it is passed in
    // because it has to exist before the train is built.
    t.mainPASystem = stationSpeaker;
    t.trainArriving = Sound(engine, "train_arriving");
    t.ambient = Sound(engine, "station_ambient");
    t.announcement = Sound(engine, "train_announcement");
    t.leaving = Sound(engine, "train_leaving");
}

void BuildDepartureBoard(Engine& engine) {
    // A sign in the top-left corner: the message over the countdown bar, which runs in the groove at its
    // foot.
    SceneObject& board = engine.CreateObject("DepartureBoard");
    board.transform().localPosition = {5, 3, 0};
    board.AddComponent<SpriteWidget>().spriteName = "departure_board";
    // The bar and the message are placed in the same coordinates as the board, not relative to it,
    // although they are its children. Moving the sign means moving all three; they share the
    // middle x of 230.
    SceneWidgets::Place(board, {230, 70}, {420, 110});
    SceneObject& barObject = engine.CreateObject("Bar", &board.transform());
    Image& bar = barObject.AddComponent<Image>();
    bar.spriteName = "board_bar";
    bar.color = Color::FromBytes(40, 120, 220);
    SceneWidgets::Place(barObject, {230, 95}, {380, 22});
    SceneObject& messageObject = engine.CreateObject("Message", &board.transform());
    Text& message = messageObject.AddComponent<Text>();
    message.fontSize = 24;
    SceneWidgets::Place(messageObject, {230, 50}, {380, 36});
    // Added last, because it holds references to the bar and the message that it drives.
    Timer& timer = board.AddComponent<Timer>();
    timer.bar = bar;
    timer.text = message;
    timer.delay = 30;
}

SceneObject& BuildGate(Engine& engine, const std::string& name, float z) {
    // The object's origin is on the floor in the middle of the opening, and the box centre is
    // raised by 1 below, so the zone covers y 0 to 2. Along x it reaches 1.5 to either side of the
    // line, so a person is noticed from both directions.
    SceneObject& gate = TriggerBox(engine, name, {14, 0, z}, {3, 2, 1.6f});
    gate.GetComponent<BoxCollider>()->center = {0, 1, 0};
    Gate& g = gate.AddComponent<Gate>();
    g.gateSound = Sound(engine, "gate");
    // Two arms of length 1, centred 0.5 to either side, close the opening of 2: for the gate at z
    // = 2 they cover 1 to 2 and 2 to 3. The south arm goes into the list first.
    for (const float side : {-0.5f, 0.5f}) {
        SceneObject& arm = Block(engine, name + (side < 0 ? "ArmSouth" : "ArmNorth"), {0, 0.8f, side},
                                 {0.1f, 0.8f, 1}, &gate.transform());
        Painted(arm, Paints().gateArm);
        g.gates.emplace_back(arm.transform());
    }
    // A cabinet on each side of the passage, with a green lamp on top toward each side of the line.
    MeshBuilder cabinets(name + "Cabinets"), lamps(name + "Lamps");
    // The cabinets are 0.16 thick and centred 1.08 out, so their inner faces are exactly 1 from
    // the middle and leave the full opening of 2 free. The lamps rest on their tops at y = 1.1.
    for (const float side : {-1.08f, 1.08f}) {
        cabinets.Box({0, 0.55f, side}, {1.6f, 1.1f, 0.16f});
        for (const float x : {-0.65f, 0.65f}) lamps.Box({x, 1.13f, side}, {0.16f, 0.06f, 0.16f});
    }
    ModelParts::Part(engine, name + "Cabinets", gate.transform(), ModelParts::Finish(cabinets),
                     Paints().cabinet);
    ModelParts::Part(engine, name + "Lamps", gate.transform(), ModelParts::Finish(lamps), Paints().goLamp);
    return gate;
}

void BuildMachines(Engine& engine) {
    // The zone spreads 1.5 around the origin, so it reaches from x = 26.5 to 29.5. The body stands
    // at the back of it and leaves the front free; DemoAutoplay stops at x = 27, inside the zone.
    SceneObject& ticket = TriggerBox(engine, std::string(demo_names::kTicketMachine), {28, 0, -8}, {3, 2, 3});
    ticket.GetComponent<BoxCollider>()->center = {0, 1, 0};
    const StationPaints& paint = Paints();
    // Its front face is at x = 0.3 in the machine's space. The screen and the header end exactly
    // there and stand out 0.02, the keys 0.06, so a change to the body's depth or place has to be
    // carried over to them.
    Painted(Block(engine, "TicketMachineBody", {0.6f, 1, 0}, {0.6f, 2, 1}, &ticket.transform()),
            paint.ticketBody);
    // Its face looks toward −x, into the concourse: a screen under a lit header, a keypad and a ticket slot.
    ModelParts::Part(
        engine, "TicketMachineScreen", ticket.transform(),
        ModelParts::Finish(MeshBuilder("TicketMachineScreen").Box({0.29f, 1.35f, 0}, {0.02f, 0.4f, 0.6f})),
        paint.screen);
    ModelParts::Part(
        engine, "TicketMachineHeader", ticket.transform(),
        ModelParts::Finish(MeshBuilder("TicketMachineHeader").Box({0.29f, 1.85f, 0}, {0.02f, 0.2f, 0.9f})),
        paint.header);
    ModelParts::Part(engine, "TicketMachineKeys", ticket.transform(),
                     ModelParts::Finish(MeshBuilder("TicketMachineKeys")
                                            .Box({0.27f, 1.0f, -0.2f}, {0.06f, 0.25f, 0.3f})
                                            .Box({0.28f, 0.95f, 0.22f}, {0.04f, 0.08f, 0.3f})),
                     paint.dark);
    TicketMachine& tm = ticket.AddComponent<TicketMachine>();
    tm.ticketing = Sound(engine, "ticket_machine");
    tm.font = kFont;

    // A template for copies and not a can standing in the scene. DemoAutoplay counts the copies by
    // this name with "(Clone)" after it, so the name comes from the shared constant.
    SceneObject& can = engine.CreateTemplate(std::string(demo_names::kSodaCan));
    can.transform().localScale = {0.07f, 0.12f, 0.07f};
    // The mesh is 1 wide and 1 high, so the template's scale gives the real size: 0.07 across and
    // 0.12 tall.
    can.AddComponent<MeshFilter>().mesh =
        ModelParts::Finish(MeshBuilder("SodaCan").Cylinder({0, 0, 0}, 0.5f, 1, 12));
    can.AddComponent<MeshRenderer>().SetSharedMaterial(paint.sodaCan);

    // Laid out like the ticket machine and mirrored to z = 8, with the same zone and body
    // measures, so its front panels also sit at x = 0.29.
    SceneObject& soda = TriggerBox(engine, std::string(demo_names::kSodaMachine), {28, 0, 8}, {3, 2, 3});
    soda.GetComponent<BoxCollider>()->center = {0, 1, 0};
    Painted(Block(engine, "SodaMachineBody", {0.6f, 1, 0}, {0.6f, 2, 1}, &soda.transform()), paint.sodaBody);
    // A lit front of cans, the buttons beside it and the tray below.
    ModelParts::Part(
        engine, "SodaMachineFront", soda.transform(),
        ModelParts::Finish(MeshBuilder("SodaMachineFront").Box({0.29f, 1.25f, -0.1f}, {0.02f, 1.1f, 0.6f})),
        paint.sodaFront);
    ModelParts::Part(engine, "SodaMachineControls", soda.transform(),
                     ModelParts::Finish(MeshBuilder("SodaMachineControls")
                                            .Box({0.28f, 1.25f, 0.35f}, {0.04f, 0.6f, 0.15f})
                                            .Box({0.28f, 0.35f, 0}, {0.04f, 0.25f, 0.5f})),
                     paint.dark);
    VendingMachine& vm = soda.AddComponent<VendingMachine>();
    vm.sodaPrefab = can;
    vm.vendingMachine = Sound(engine, "vending_machine");
    vm.font = kFont;
}

void BuildServiceDoor(Engine& engine) {
    // The object stands at the edge of the doorway and its leaf is centred 1 further along z.
    // Turning the object therefore swings the leaf about its edge, and closed it fills z −1 to 1.
    SceneObject& hinge = engine.CreateObject(std::string(demo_names::kServiceDoor));
    hinge.transform().localPosition = {30, 0, -1};
    Painted(Block(engine, "ServiceDoorLeaf", {0, 1.1f, 1}, {0.1f, 2.2f, 2}, &hinge.transform()),
            Paints().serviceDoor);
    ServiceDoor& door = hinge.AddComponent<ServiceDoor>();
    door.openSound = Sound(engine, "service_door_open");
    door.closeSound = Sound(engine, "service_door_close");
    door.font = kFont;
}

void BuildParkedRailcars(Engine& engine) {
    std::vector<Ref<SceneObject>> cars;
    // Cars of 10 at these places cover z −29 to −19 and −17 to −7, with a gap of 2 between them,
    // and both lie on the siding's bed, which runs from −30 to −4.
    for (const float z : {-24.0f, -12.0f}) {
        // Also used as the prefix of the car's parts, so the walls and doors of the two cars have
        // different names.
        const std::string name = z < -20 ? "Railcar1" : "Railcar2";
        SceneObject& car = engine.CreateObject(name);
        car.transform().localPosition = {11, 0, z};
        BuildCarBody(engine, car, 10, {0}, name, Paints().railcarBody);
        cars.emplace_back(car);
    }
    // Covers x 7 to 9 at the platform's east edge and z −25 to −11, which takes in the doorways of
    // both cars at −24 and −12. One zone serves the pair.
    SceneObject& zone = TriggerBox(engine, std::string(demo_names::kRailcarZone), {8, 1, -18}, {2, 2, 14});
    ParkedRailcar_Interaction& p = zone.AddComponent<ParkedRailcar_Interaction>();
    p.railCars = cars;
    p.font = kFont;
    p.doorSlideOpen = Sound(engine, "railcar_slide_open");
    p.doorSlideClose = Sound(engine, "railcar_slide_close");
}

void BuildLooseProps(Engine& engine) {
    // A height of 0.3 is half of the 0.6 cube, so the props rest on the floor.
    const struct {
        const char* name;
        Vector3 position;
    } props[] = {{"Crate1", {10, 0.3f, 0}}, {"Crate2", {4, 0.3f, 20}}, {"Bin", {20, 0.3f, -20}}};
    for (const auto& p : props) {
        SceneObject& prop = engine.CreateObject(p.name);
        prop.transform().localPosition = p.position;
        // Kinematic to begin with, so neither gravity nor a push from another body moves the props
        // while that is set.
        prop.AddComponent<Rigidbody>([](Rigidbody& b) {
            b.isKinematic = true;
            b.mass = 8;
        });
        prop.AddComponent<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
        // The drawn cube is a child without a collider. Its size repeats that of the parent's box,
        // so the two have to be changed together.
        Painted(Model(engine, std::string(p.name) + "Model", prop.transform(), {0.6f, 0.6f, 0.6f}),
                std::string(p.name) == "Bin" ? Paints().bin : Paints().crate);
        prop.AddComponent<ActivateOnCollision>().triggerRadius = 1;
    }
}

// A person standing on the floor, facing the track (−x), in metres from the floor up: shoes, trousers, a
// coat with its sleeves, hands and neck, a round head with a cap of hair. The shapes are shared; the
// passengers differ in their colours and a little in height.
struct PassengerMeshes {
    std::shared_ptr<Mesh> shoes, trousers, coat, skin, head;
    PassengerMeshes() {
        // One mesh for each colour a passenger can differ in: shoes, trousers, coat and bare skin,
        // with the head kept apart because the hair uses the same ball.
        MeshBuilder feet("PassengerShoes"), legs("PassengerTrousers"), body("PassengerCoat"),
            bare("PassengerSkin");
        // Left and right are mirrored by the sign of `side`. Shoes and legs stand 0.1 from the
        // middle; the sleeves and hands multiply the same value, which puts them at about 0.26 and
        // 0.28.
        for (const float side : {-0.1f, 0.1f}) {
            // Moved 0.04 toward −x, the way the person faces, so that the toes stick out in front.
            // The soles are at y = 0.
            feet.Box({-0.04f, 0.04f, side}, {0.27f, 0.08f, 0.11f});
            legs.Frustum({0, 0.48f, side}, 0.06f, 0.08f, 0.82f, 8);
            // Sleeves hang from the shoulders, a little away from the body, hands at their ends.
            body.Frustum({0, 1.2f, side * 2.55f}, 0.05f, 0.065f, 0.56f, 8,
                         Quaternion::Euler(side > 0 ? -6.0f : 6.0f, 0, 0));
            bare.Box({0, 0.88f, side * 2.75f}, {0.08f, 0.1f, 0.06f});
        }
        legs.Box({0, 0.9f, 0}, {0.22f, 0.14f, 0.36f});
        // The coat from the hips to the shoulders, wider at the shoulders, its sides seen from the front.
        body.Prism({0, 1.2f, 0},
                   {{-0.18f, -0.34f},
                    {0.18f, -0.34f},
                    {0.22f, 0.22f},
                    {0.17f, 0.3f},
                    {-0.17f, 0.3f},
                    {-0.22f, 0.22f}},
                   0.25f, Quaternion::Euler(0, 90, 0));
        // The neck begins at y = 1.48, slightly inside the coat's collar at 1.5.
        bare.Cylinder({0, 1.53f, 0}, 0.05f, 0.1f, 8);
        shoes = ModelParts::Finish(feet);
        trousers = ModelParts::Finish(legs);
        coat = ModelParts::Finish(body);
        skin = ModelParts::Finish(bare);
        head = std::make_shared<Mesh>(Mesh::Sphere(12, 8));
    }
};

void BuildPassengerLook(Engine& engine, SceneObject& passenger, int index) {
    // Made for the first passenger and shared by the later ones, also when the scene is built
    // again; only materials and scale tell the passengers apart.
    static const PassengerMeshes meshes;
    static const std::vector<std::shared_ptr<Material>> trousers = {
        ModelParts::Paint("Trousers1", {0.16f, 0.18f, 0.24f, 1}),
        ModelParts::Paint("Trousers2", {0.35f, 0.3f, 0.26f, 1}),
        ModelParts::Paint("Trousers3", {0.22f, 0.3f, 0.45f, 1})};
    static const std::vector<std::shared_ptr<Material>> hair = {
        ModelParts::Paint("Hair1", {0.2f, 0.13f, 0.08f, 1}),
        ModelParts::Paint("Hair2", {0.08f, 0.07f, 0.07f, 1}),
        ModelParts::Paint("Hair3", {0.78f, 0.62f, 0.32f, 1}),
        ModelParts::Paint("Hair4", {0.62f, 0.6f, 0.58f, 1})};
    static const std::shared_ptr<Material> shoe = ModelParts::Paint("Shoes", {0.1f, 0.09f, 0.09f, 1});
    static const std::vector<std::shared_ptr<Material>> skins = {
        Paints().skin, ModelParts::Paint("Skin2", {0.6f, 0.42f, 0.3f, 1}),
        ModelParts::Paint("Skin3", {0.93f, 0.78f, 0.66f, 1})};
    // Different steps through the lists keep the choices from repeating together. For passengers 0
    // to 5, trousers with step 1 go 0, 1, 2, 0, 1, 2, while hair with step 3 goes 0, 3, 2, 1, 0,
    // 3. The result depends only on the index, so a person looks the same at every load.
    const auto pick = [index](const auto& list, int step) {
        return list[static_cast<std::size_t>(index * step) % list.size()];
    };
    const std::string name = passenger.name;
    // The look's own space is in metres with its origin on the floor under the block (whose centre is
    // 0.9 above it), so that a taller or shorter person still stands on the platform.
    const Vector3 s = passenger.transform().localScale;
    // Gives 0.94, 0.97, 1.00 and 1.03 in turn, then starts over.
    const float height = 0.94f + 0.03f * static_cast<float>(index % 4);
    SceneObject& look = engine.CreateObject(name + "Look", &passenger.transform());
    // Divided by the block's scale, as in OnBlock: with a block 1.7 high, −0.9 / 1.7 is about
    // −0.53 in its space, which is 0.9 down in the world.
    look.transform().localPosition = {0, -0.9f / s.y, 0};
    // Cancels the uneven stretch of the block and leaves one uniform factor. For a height of 0.94
    // on a block of (0.5, 1.7, 0.4) this is about (1.88, 0.55, 2.35), and the product is 0.94
    // along each axis.
    look.transform().localScale = {height / s.x, height / s.y, height / s.z};
    Transform& t = look.transform();
    const std::shared_ptr<Material> skin = pick(skins, 2);
    ModelParts::Part(engine, name + "Shoes", t, meshes.shoes, shoe);
    ModelParts::Part(engine, name + "Trousers", t, meshes.trousers, pick(trousers, 1));
    ModelParts::Part(engine, name + "Coat", t, meshes.coat,
                     Paints().clothes[static_cast<std::size_t>(index) % Paints().clothes.size()]);
    ModelParts::Part(engine, name + "Skin", t, meshes.skin, skin);
    ModelParts::Part(engine, name + "Head", t, meshes.head, skin, {0, 1.7f, 0}).transform().localScale = {
        0.22f, 0.25f, 0.21f};
    // Hair: a slightly larger ball set back and up, so that it shows over the crown and behind.
    ModelParts::Part(engine, name + "Hair", t, meshes.head, pick(hair, 3), {0.025f, 1.735f, 0})
        .transform()
        .localScale = {0.235f, 0.22f, 0.225f};
}

void BuildWorldTriggers(Engine& engine) {
    // An empty marker object in the concourse, 0.1 above the floor, clear of the walls and
    // machines.
    SceneObject& respawn = engine.CreateObject("Respawn");
    respawn.transform().localPosition = {26, 0.1f, 0};
    // Its top is at y = −18, far below the track beds, so walking on the station never touches it.
    // It is 400 by 600 wide, so a fall beyond the ends of the platform still lands in it.
    TriggerBox(engine, "FallZone", {0, -20, 0}, {400, 4, 600}).AddComponent<Respawner>();

    // Past the gates the platform's lights come on and the concourse adverts go dark.
    SceneObject& platformLights = engine.CreateObject("PlatformLights");
    for (const float z : {-20.0f, 0.0f, 20.0f}) {
        SceneObject& lamp = engine.CreateObject("PlatformLamp", &platformLights.transform());
        lamp.transform().localPosition = {5, 3, z};
        lamp.AddComponent<Light>().range = 12;
    }
    // The lamps are children of this object, so switching it off darkens the three of them, and
    // switching it on later lights them together.
    platformLights.SetActive(false);
    SceneObject& adverts = engine.CreateObject("ConcourseAdverts");
    Painted(Block(engine, "AdvertPanel", {22, 2, 29.8f}, {4, 1.5f, 0.05f}, &adverts.transform()),
            Paints().advert);
    // Lies on the crossing just past the gate line, x 10 to 13 and z −1 to 5, across the way from
    // the first gate to the platform.
    SubwayTrigger& entry =
        TriggerBox(engine, "PlatformEntry", {11.5f, 1, 2}, {3, 2, 6}).AddComponent<SubwayTrigger>();
    entry.activeState = true;
    entry.subwayObjects = {platformLights};
    entry.deactivateObjects = {adverts};

    AudioSource& ambient = Speaker(engine, "StationAmbience", {20, 3, 0});
    ambient.clip = Sound(engine, "station_ambient");
    ambient.loop = true;
    // Turned on here because Speaker leaves it off; the hum is meant to run from the start. The
    // public address zone below gets a reference to this same source.
    ambient.playOnAwake = true;
    Train_PA& pa = TriggerBox(engine, "PublicAddressZone", {26, 1, 20}, {6, 2, 6}).AddComponent<Train_PA>();
    pa.announcement = Sound(engine, "pa_announcement");
    pa.ambient = ambient;

    // Passengers waiting along the platform: which of them stand there is rolled again each time the player
    // steps onto the platform. They are for the eye only and do not collide.
    SceneObject& area = engine.CreateObject("PassengerArea");
    // Raised by 1 so that the zone stands on the floor, y 0 to 2. The spots are its children, so
    // their heights are counted from here: −0.1 puts a block's centre at 0.9, the value
    // BuildPassengerLook relies on.
    area.transform().localPosition = {5.3f, 1, 0};
    area.AddComponent<BoxCollider>([](BoxCollider& b) {
        b.isTrigger = true;
        b.size = {3, 2, 50};
    });
    std::vector<Ref<PickUpItemsSpawn>> spawns;
    for (int i = 0; i < 6; ++i) {
        const std::string id = std::to_string(i + 1);
        SceneObject& point = engine.CreateObject("PassengerSpot" + id, &area.transform());
        // Six spots 8 apart, from z = −20 to 20, at x = 6.1, well back from the platform's edge.
        point.transform().localPosition = {0.8f, -0.1f, -20.0f + 8.0f * static_cast<float>(i)};
        SceneObject& passenger =
            Block(engine, "Passenger" + id, {0, 0, 0}, {0.5f, 1.7f, 0.4f}, &point.transform());
        passenger.GetComponent<BoxCollider>()->SetEnabled(false);
        passenger.GetComponent<MeshRenderer>()->SetEnabled(
            false);  // the block is the size; the look is drawn
        BuildPassengerLook(engine, passenger, i);
        // Nobody stands there at first; the spawner at the spot holds this object as its model.
        passenger.SetActive(false);
        // The lambda captures `passenger` by reference, which is a reference to the scene object
        // itself. Spawning is set to manual, so that the generator on the area decides when it
        // happens.
        spawns.push_back(&point.AddComponent<PickUpItemsSpawn>([&](PickUpItemsSpawn& s) {
            s.itemModel = &passenger;
            s.manualSpawner = true;
        }));
    }
    // Given the list only after the loop has filled it.
    area.AddComponent<PassengersGenerator>().spawnPoints = spawns;
}

void BuildSceneDressing(Engine& engine) {
    SceneObject& fan = Block(engine, "CeilingFan", {22, 3.4f, 0}, {2, 0.05f, 0.3f});
    RotateGameObject& spin = fan.AddComponent<RotateGameObject>();
    spin.local = true;
    spin.rot_speed_x = 2;
    SceneObject& sign = Painted(Block(engine, "StationSign", {22, 3, 25}, {1.5f, 0.8f, 0.1f}), Paints().sign);
    sign.AddComponent<RotateGameObject>().rot_speed_y = 20;

    SceneObject& message = engine.CreateObject("DemoMessage");
    message.AddComponent<Text>().text = "Demo build";
    message.AddComponent<RemoveDemoMessage>();

    // One probe for each mode: the platform, where trains come and go, gets the realtime one, and
    // the concourse the baked one.
    for (const bool realtime : {true, false}) {
        SceneObject& probe = engine.CreateObject(realtime ? "PlatformProbe" : "ConcourseProbe");
        probe.transform().localPosition = realtime ? Vector3{5, 2, 0} : Vector3{22, 2, 0};
        probe.AddComponent<ReflectionProbe>().mode =
            realtime ? ReflectionProbeMode::Realtime : ReflectionProbeMode::Baked;
    }
    engine.CreateObject("ProbeBaker").AddComponent<BakeAllProbes>();
}

// The street above the station: two hand-placed groups of waypoints chained into one closed route.
void BuildTraffic(Engine& engine) {
    SceneObject& traffic = engine.CreateObject("Traffic");
    Traffic& registry = traffic.AddComponent<Traffic>();
    // A template, so no car stands in the street by itself. The registry gets it as the one model
    // to choose from.
    SceneObject& bot = engine.CreateTemplate("BotCar");
    bot.tag = "AICars";
    bot.AddComponent<BotVisibility>();
    registry.botsPrefabs = {bot};

    // Both groups list their points from south to north. The second is marked as inverse, so that
    // the chain can go up along x = 40 and come back down along x = 50 instead of jumping back to
    // the south end between them.
    const struct {
        const char* name;
        std::vector<Vector3> points;
        bool inverse;
    } groups[] = {{"RoadWest", {{40, 5, -20}, {40, 5, 0}, {40, 5, 20}}, false},
                  {"RoadEast", {{50, 5, -20}, {50, 5, 20}}, true}};
    std::vector<Ref<SceneObject>> parents;
    for (const auto& g : groups) {
        SceneObject& group = engine.CreateObject(g.name);
        WaypointParent& wp = group.AddComponent<WaypointParent>();
        wp.inverse = g.inverse;
        int n = 0;
        for (const Vector3& p : g.points) {
            SceneObject& w = Primitive::Create(engine, PrimitiveType::Sphere,
                                               std::string(g.name) + std::to_string(++n), &group.transform());
            // The points are world positions and are set as such, so they would hold even if a
            // group were moved away from the origin before this.
            w.transform().SetPosition(p);
            w.AddComponent<Waypoint>();
            wp.waypoints.emplace_back(w);
        }
        parents.emplace_back(group);
    }
    SceneObject& chain = engine.CreateObject("Waypoints");
    CustomWaypoints& custom = chain.AddComponent<CustomWaypoints>();
    custom.listWaypointParents = parents;
    // Collected once as the scene is made, as its author would in the editor.
    custom.CollectWaypoints();
    WaypointRoute& route = engine.CreateObject("StreetRoute").AddComponent<WaypointRoute>();
    // Copies the collected list, so it has to come after CollectWaypoints; before that call the
    // route would miss the points it gathers. The order of the list is the order of the route.
    for (const Ref<SceneObject>& w : custom.listWaypoints) route.waypoints.emplace_back(w->transform());
    registry.routes = {route};
}

void BuildPlayer(Engine& engine) {
    SceneObject& player = engine.CreateObject("Player");
    // DemoAutoplay finds the player by this tag, and ends its run when there is none.
    player.tag = "Player";
    // Keeps rays cast from the head from hitting the player's own capsule.
    player.layer = Layers::kIgnoreRaycast;
    // At the north end of the concourse, facing south toward the machines. The spot lies within
    // the public address zone, which covers x 23 to 29 and z 17 to 23.
    player.transform().localPosition = {27, 0, 22};
    player.transform().SetEulerAngles({0, 180, 0});
    // Moved by the walker component and not by physics, so gravity is off as well.
    player.AddComponent<Rigidbody>([](Rigidbody& b) {
        b.isKinematic = true;
        b.useGravity = false;
        b.mass = 70;
    });
    CapsuleCollider& body = player.AddComponent<CapsuleCollider>();
    body.radius = 0.3f;
    body.height = 1.8f;
    // Half the height, so that the object's origin is at the feet and a position with y = 0 means
    // standing on the floor.
    body.center = {0, 0.9f, 0};
    // A separate child at eye height, so the view can tilt while the body stays upright. It
    // carries the ears as well as the camera.
    SceneObject& head = engine.CreateObject("Head", &player.transform());
    head.transform().localPosition = {0, 1.6f, 0};
    head.tag = "MainCamera";
    head.AddComponent<Camera>();
    head.AddComponent<AudioListener>();
    player.AddComponent<FirstPersonWalker>().head = head.transform();
}

}  // namespace

void BuildDemoScene(Engine& engine) {
    SceneTime::Run(engine);
    BuildLoadingScreen(engine);
    // Carries the choice between the full tour and the wait on the platform; DemoAutoplay looks it
    // up when it plans on the first frame, so it has to be there from the start.
    engine.CreateObject("DemoTour").AddComponent<DemoTour>();
    BuildFloorsAndWalls(engine);
    AudioSource& stationSpeaker = Speaker(engine, "StationSpeaker", {5, 3.5f, 0});
    BuildDepartureBoard(engine);
    BuildTrain(engine, stationSpeaker);
    // The z values are the middles of the two openings left in the gate line by
    // BuildFloorsAndWalls.
    BuildGate(engine, "Gate1", 2);
    BuildGate(engine, "Gate2", 6);
    BuildMachines(engine);
    BuildServiceDoor(engine);
    BuildParkedRailcars(engine);
    BuildLooseProps(engine);
    BuildWorldTriggers(engine);
    BuildSceneDressing(engine);
    BuildTraffic(engine);
    BuildPlayer(engine);
}

}  // namespace rc
