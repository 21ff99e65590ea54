#pragma once

namespace rc {

// Trigonometry and hypot that give the same bits on every platform: built from IEEE addition,
// multiplication, division and square root in a fixed order, never from the C library, whose last bits
// differ between implementations (glibc and musl disagree on sinf for about one argument in a hundred).
// The game's simulation is chaotic enough that one such bit changes a run, so a seed plays the same on
// the desktop and in the browser only when both compute these the same way. The float functions are
// evaluated in double and rounded once, so they are correctly rounded for practically every argument.
// Results stay within a few units in the last place of the double; arguments beyond about 1.6e6 radians
// lose accuracy in the argument reduction but stay deterministic.
class PortableMath {
public:
    static double Sin(double x);
    static double Cos(double x);
    static double Tan(double x);
    static double Atan(double x);
    static double Atan2(double y, double x);
    static double Asin(double x);  // NaN outside [-1, 1]
    static double Acos(double x);  // NaN outside [-1, 1]
    static double Hypot(double x, double y);

    static float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
    static float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
    static float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
    static float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
    static float Atan2(float y, float x) {
        return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
    static float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
    // The squares of floats are exact in double, so this is the correctly rounded square root of a sum
    // rounded once.
    static float Hypot(float x, float y);
};

}  // namespace rc
