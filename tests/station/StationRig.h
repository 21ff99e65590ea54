#pragma once

#include <memory>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/AnimationClip.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AnimatorController.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GuiState.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/services/AudioClip.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "station/LeftDoor.h"
#include "station/RightDoor.h"
#include "station/Timer.h"
#include "station/Train1.h"
#include "station/TrainDoors.h"

namespace rc::testing {

// A clip that no file backs: only its name and length matter to the code under test.
inline std::shared_ptr<const AudioClip> FakeClip(const std::string& name, float seconds = 1) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = seconds;
    c->channels = 1;
    c->frequency = 8000;
    c->bitsPerSample = 16;
    c->samples.assign(static_cast<std::size_t>(seconds * 8000), 0);
    return c;
}

// A body that moves where a test puts it and raises trigger events: a kinematic sphere of radius 0.3.
// A trigger box at a place.
inline SceneObject& TriggerVolume(Engine& engine, const std::string& name, Vector3 at, Vector3 size) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().localPosition = at;
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return o;
}

inline SceneObject& Mover(Engine& engine, const std::string& name, Vector3 at,
                          const std::string& tag = "Untagged") {
    SceneObject& o = engine.CreateObject(name);
    o.tag = tag;
    o.transform().localPosition = at;
    o.AddComponent<Rigidbody>([](Rigidbody& b) {
        b.isKinematic = true;
        b.useGravity = false;
    });
    o.AddComponent<SphereCollider>().radius = 0.3f;
    return o;
}

// The name of the clip a source's main voice plays, or "" when it plays none.
inline std::string Playing(Engine& engine, const AudioSource& source) {
    const AudioMixer::Voice* v = AudioMixer::Of(engine).MainVoice(source);
    return v ? std::string(v->clipName()) : std::string();
}

// One-shots played at a point (PlayClipAtPoint) with that clip, and where the last one stands.
inline int PointSounds(Engine& engine, const std::string& clip, Vector3* where = nullptr) {
    int n = 0;
    for (const AudioMixer::Voice& v : AudioMixer::Of(engine).Voices())
        if (v.clipName() == clip && v.source && v.source->sceneObject().name == "One shot audio") {
            ++n;
            if (where) *where = v.position();
        }
    return n;
}

// The label with that text in the last repaint pass, or nullptr.
inline const GuiState::Control* Drawn(const Engine& engine, const std::string& text) {
    const GuiState* gui = GuiState::Find(engine);
    if (!gui) return nullptr;
    for (const GuiState::Control& c : gui->lastRepaint())
        if (c.text == text) return &c;
    return nullptr;
}

// Presses E for one frame of `dt` seconds, then lets it go.
inline void TapE(Engine& engine, double dt = 1.0 / 60.0) {
    engine.input.PressKey("E");
    engine.Step(dt);
    engine.input.ReleaseKey("E");
}

// The station's train with its board: a train at z = −100 whose arrival clip (`arrival` seconds) brings it
// to z = 0 and opens the doors, one door leaf of each kind, a lamp and a visible part; the board's Timer with
// `delay`; the station speaker.
struct TrainRig {
    static constexpr float kWaitZ = -100;

    explicit TrainRig(Engine& engine, float delay = 30, float arrival = 2) {
        Engine::BuildScope scope(engine);
        SceneObject& speakerObject = engine.CreateObject("StationSpeaker");
        speaker = &speakerObject.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });

        SceneObject& t = engine.CreateObject("Train");
        t.transform().localPosition = {0, 0, kWaitZ};
        auto arrive = std::make_shared<AnimationClip>();
        arrive->name = "Arrive";
        arrive->length = arrival;
        arrive->positionTrack = {{0, {0, 0, kWaitZ}}, {arrival, {0, 0, 0}}};
        arrive->events = {{arrival, "OpenDoors"}};
        auto depart = std::make_shared<AnimationClip>();
        depart->name = "Depart";
        depart->length = 5;
        depart->positionTrack = {{0, {0, 0, 0}}, {5, {0, 0, 200}}};
        auto controller = std::make_shared<AnimatorController>();
        controller->states = {{"Waiting", nullptr, "", 1},
                              {"Arrive", arrive, "", 1},
                              {"Depart", depart, "", 1},
                              {"Reset", nullptr, "", 1}};
        controller->transitions = {
            {"LaunchTrain", "", "Arrive"}, {"depart", "", "Depart"}, {"reset", "", "Reset"}};
        animator = &t.AddComponent<Animator>();
        animator->controller = controller;
        trainSource = &t.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
        volume = &t.AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {2, 2, 10};
        volume->center = {0, 1, 0};
        doors = &t.AddComponent<TrainDoors>();
        train = &t.AddComponent<Train1>();
        train->mainPASystem = speaker;
        train->trainArriving = FakeClip("arriving");
        train->ambient = FakeClip("ambient");
        train->announcement = FakeClip("announcement");
        train->leaving = FakeClip("leaving");
        SceneObject& l = engine.CreateObject("LeafLeft", &t.transform());
        l.transform().localPosition = {1.5f, 1, 2.25f};
        left = &l.AddComponent<LeftDoor>();
        SceneObject& r = engine.CreateObject("LeafRight", &t.transform());
        r.transform().localPosition = {1.5f, 1, 2.75f};
        right = &r.AddComponent<RightDoor>();
        SceneObject& lamp = engine.CreateObject("Lamp", &t.transform());
        light = &lamp.AddComponent<Light>();
        body = &engine.CreateObject("Body", &t.transform()).AddComponent<MeshRenderer>();

        SceneObject& board = engine.CreateObject("Board");
        bar = &engine.CreateObject("Bar", &board.transform()).AddComponent<Image>();
        text = &engine.CreateObject("Message", &board.transform()).AddComponent<Text>();
        timer = &board.AddComponent<Timer>();
        timer->bar = bar;
        timer->text = text;
        timer->delay = delay;
    }

    AudioSource* speaker;
    Animator* animator;
    AudioSource* trainSource;
    BoxCollider* volume;
    TrainDoors* doors;
    Train1* train;
    LeftDoor* left;
    RightDoor* right;
    Light* light;
    MeshRenderer* body;
    Image* bar;
    Text* text;
    Timer* timer;
};

}  // namespace rc::testing
