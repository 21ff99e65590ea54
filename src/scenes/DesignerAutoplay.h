#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Vector3.h"
#include "scenes/AutoplayDriver.h"

namespace rc {

class TerrainData;

// Plays the designer scene with the pointer, the mouse buttons, the keys and the interface, as a person
// would: draws a loop of four roads so that a cell appears, reshapes a road by dragging one of its markers,
// tunes and regenerates the cell, clears the graph, builds a grid city, drives the car and comes back, and
// quits. Each step reports the graph's counts; after the quit it checks that the terrain has its heights of
// the start again.
class DesignerAutoplay : public AutoplayDriver {
public:
    DesignerAutoplay();
    void BeforeFrame(Engine& engine) override;
    void AfterRun(Engine& engine) override;

private:
    // One step of the play-through: called before each frame until it says it is done.
    using Action = std::function<bool(Engine&)>;

    void Then(Action action) { actions_.push_back(std::move(action)); }
    void Wait(int frames);
    void PointerAtGui(float x, float y);
    void PointerAtWorld(std::function<Vector3(Engine&)> where);
    void Press(int button);
    void Release(int button);
    void Tap(const std::string& key);
    void ClickGui(float x, float y);
    void ClickGround(int button, float x, float z);
    void Report(std::function<std::string(Engine&)> what);
    void Script();

    std::deque<Action> actions_;
    std::shared_ptr<TerrainData> terrain_;
    std::vector<std::vector<float>> startHeights_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace rc
