#pragma once

namespace rc {

// The engine's clock, advanced once per frame step. Scaled values stand still while timeScale is 0.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 0.333f;

    float deltaTime = 0;          // scaled frame time (capped); reads the fixed step inside FixedUpdate
    float unscaledDeltaTime = 0;  // real frame time
    float fixedDeltaTime = kFixedDeltaTime;
    float timeScale = 1;  // global; negative values count as 0
    double time = 0;      // scaled seconds since start
    double unscaledTime = 0;
    double fixedTime = 0;  // scaled seconds covered by fixed steps
    long long frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace rc
