#pragma once

#include <limits>

namespace rc {

// Scalar helpers shared by the vector, quaternion and gameplay code. Angles are in degrees, except for the
// trigonometric Sin, Cos and Atan2, which work in radians and give the same bits everywhere (PortableMath).
struct Mathf {
    static constexpr float kPi = 3.14159265358979323846f;
    static constexpr float kDeg2Rad = kPi / 180.0f;
    static constexpr float kRad2Deg = 180.0f / kPi;
    // The smallest positive float (a denormal); the floor of Approximately's tolerance.
    static constexpr float kEpsilon = 1.401298e-45f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b as a fraction in [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Steps from current toward target by at most maxDelta without overshooting; a negative maxDelta moves
    // away.
    static float MoveTowards(float current, float target, float maxDelta);
    // True when a and b differ by no more than float rounding at their magnitude.
    static bool Approximately(float a, float b);

    // Wraps t into [0, length]; a length that is not positive gives 0 with a warning.
    static float Repeat(float t, float length);
    // Bounces t between 0 and length.
    static float PingPong(float t, float length);
    // The shortest signed turn in degrees from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target);
    // Lerp between angles in degrees along the shortest way round; t is clamped.
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);

    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    // Hermite ease between from and to; t is clamped.
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring toward target; velocity carries the state between calls. smoothTime is roughly
    // the time to reach the target; maxSpeed caps the speed (use kInfinity for no cap).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);

    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    static constexpr int Abs(int i) { return i < 0 ? -i : i; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    // 0 for negative input, so rounding noise below zero does not turn into NaN.
    static float Sqrt(float f);
    static float Sin(float radians);
    static float Cos(float radians);
    static float Atan2(float y, float x);  // radians

    // Conversions to int saturate at the int range; NaN gives 0 with a warning.
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    static int RoundToInt(float f);  // halves go to the even neighbour
};

}  // namespace rc
