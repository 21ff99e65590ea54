#pragma once

namespace rc {

class Engine;

// A service that takes part in the frame: per-frame bookkeeping at the start of the step, physics steps after each round of FixedUpdate (and delivers the
// events of its step), rendering in the render phase. Systems are owned by the engine and run in the order
// they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // At the start of every frame step, after the clocks advanced and input was sampled.
    virtual void BeginFrame(Engine&) {}
    virtual void FixedStep(Engine&, float) {}
    virtual void Render(Engine&) {}
    // Last chance to let go of scene state before the engine destroys every object.
    virtual void Shutdown(Engine&) {}
};

}  // namespace rc
