/*
 * Moves, wraps, eases and rounds single floats without keeping any state; SmoothDamp's velocity
 * belongs to the caller, who passes the same variable in on each step. LerpAngle and
 * MoveTowardsAngle take their turn from DeltaAngle, which in turn wraps through Repeat. Input such
 * as a length of zero or a negative time step logs a warning and yields a fallback value.
 */
#include "platform/core/Mathf.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"

namespace rc {

namespace {

// Float-to-int without undefined behaviour: the float has already been rounded to an integral value.
int SaturateToInt(float integral, const char* caller) {
    // NaN has to be caught first: it fails both range tests below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(integral)) {
        Log::Warning(std::string("Mathf::") + caller + ": NaN has no integer value; using 0");
        return 0;
    }
    // 2^31 is exactly representable; every float below it fits in an int.
    constexpr float kLimit = 2147483648.0f;
    if (integral >= kLimit) return std::numeric_limits<int>::max();
    if (integral < -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(integral);
}

}  // namespace

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 near 1000. The kEpsilon term
    // keeps it above zero when both are 0, which the strict < would otherwise reject.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), kEpsilon * 8.0f);
}

float Mathf::Repeat(float t, float length) {
    if (!(length > 0.0f)) {
        Log::Warning("Mathf::Repeat: length must be positive; using 0");
        return 0.0f;
    }
    // floor rounds downward, so negative t wraps up: -30 with length 360 gives -30 + 360 = 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    if (!(length > 0.0f)) {
        Log::Warning("Mathf::PingPong: length must be positive; using 0");
        return 0.0f;
    }
    t = Repeat(t, length * 2.0f);
    // Folds the second half back: with length 5, t = 7 gives 5 - |7 - 5| = 3.
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The sum is not wrapped again: halfway from 350 to 10 is 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime >= 0.0f)) {
        Log::Warning("Mathf::SmoothDamp: deltaTime must not be negative; value left as it is");
        return current;
    }
    // Tiny smooth times would blow up omega; this floor keeps the spring stable.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Padé approximation of exp(-x), accurate for the step sizes of a frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // When the distance was clamped, the spring aims at this nearer point, so originalTarget is
    // kept for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never step past the real target: land on it and stop.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::Sqrt(float f) {
    return f > 0.0f ? std::sqrt(f) : 0.0f;
}
float Mathf::Sin(float radians) {
    return PortableMath::Sin(radians);
}
float Mathf::Cos(float radians) {
    return PortableMath::Cos(radians);
}
float Mathf::Atan2(float y, float x) {
    return PortableMath::Atan2(y, x);
}

int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(f), "FloorToInt");
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(f), "CeilToInt");
}
// nearbyint follows the default rounding mode, round-half-to-even.
int Mathf::RoundToInt(float f) {
    // 2.5 gives 2 and 3.5 gives 4.
    return SaturateToInt(std::nearbyint(f), "RoundToInt");
}

}  // namespace rc
