#include "platform/core/PortableMath.h"

#include <cmath>
#include <limits>
#include <utility>

namespace rc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi / 2 in three parts; the first two have 33 significant bits, so k times them is exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// x minus the nearest multiple k of pi / 2 (exactly so while |k| < 2^20, |x| below about 1.6e6), in [-pi / 4,
// pi / 4] up to rounding; k mod 4 is the quadrant.
double Reduce(double x, int& quadrant) {
    if (std::abs(x) <= kQuarterPi) {
        quadrant = 0;
        return x;
    }
    const double k = std::nearbyint(x * kTwoOverPi);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    // fmod is exact, so the quadrant comes out right even for large k.
    quadrant = static_cast<int>(std::fmod(k, 4.0));
    if (quadrant < 0) quadrant += 4;
    return r;
}

// Taylor series on [-pi / 4, pi / 4]; the first left-out term is below 1e-24 there. Odd, zero's sign kept.
double SinKernel(double r) {
    if (r == 0) return r;
    const double r2 = r * r;
    double p = -8.22063524662433e-18;
    p = p * r2 + 2.8114572543455206e-15;
    p = p * r2 - 7.647163731819816e-13;
    p = p * r2 + 1.6059043836821613e-10;
    p = p * r2 - 2.505210838544172e-08;
    p = p * r2 + 2.7557319223985893e-06;
    p = p * r2 - 0.0001984126984126984;
    p = p * r2 + 0.008333333333333333;
    p = p * r2 - 0.16666666666666666;
    return r + r * (r2 * p);
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = -1.5619206968586225e-16;
    p = p * r2 + 4.779477332387385e-14;
    p = p * r2 - 1.1470745597729725e-11;
    p = p * r2 + 2.08767569878681e-09;
    p = p * r2 - 2.755731922398589e-07;
    p = p * r2 + 2.48015873015873e-05;
    p = p * r2 - 0.001388888888888889;
    p = p * r2 + 0.041666666666666664;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

// atan on [-tan(pi / 16), tan(pi / 16)] by its series; the first left-out term is below 1e-19 there.
double AtanKernel(double t) {
    if (t == 0) return t;
    const double t2 = t * t;
    double p = 0;
    for (int n = 14; n >= 1; --n) p = p * t2 + (n % 2 ? -1.0 : 1.0) / (2 * n + 1);
    return t + t * (t2 * p);
}

}  // namespace

double PortableMath::Sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    switch (quadrant) {
        case 0:
            return SinKernel(r);
        case 1:
            return CosKernel(r);
        case 2:
            return -SinKernel(r);
        default:
            return -CosKernel(r);
    }
}

double PortableMath::Cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    switch (quadrant) {
        case 0:
            return CosKernel(r);
        case 1:
            return -SinKernel(r);
        case 2:
            return -CosKernel(r);
        default:
            return SinKernel(r);
    }
}

double PortableMath::Tan(double x) {
    if (!std::isfinite(x)) return kNaN;
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    const double s = SinKernel(r), c = CosKernel(r);
    return quadrant % 2 ? -c / s : s / c;
}

double PortableMath::Atan(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return x > 0 ? kHalfPi : -kHalfPi;
    const bool invert = std::abs(x) > 1;
    double t = invert ? 1 / x : x;
    // Twice atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))): from [-1, 1] into the kernel's interval.
    for (int halving = 0; halving < 2; ++halving) t = t / (1 + std::sqrt(1 + t * t));
    const double a = 4 * AtanKernel(t);
    if (!invert) return a;
    return x > 0 ? kHalfPi - a : -kHalfPi - a;
}

double PortableMath::Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double piSigned = std::signbit(y) ? -kPi : kPi;
    if (y == 0) return std::signbit(x) ? piSigned : y;  // keeps the sign of a zero y
    if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
    if (std::isinf(x) || std::isinf(y)) {
        const double quarter = std::isinf(y) ? (std::isinf(x) ? kQuarterPi : kHalfPi) : 0;
        const double turned = std::isinf(x) && x < 0 ? kPi - quarter : quarter;
        return std::signbit(y) ? -turned : turned;
    }
    const double a = Atan(y / x);
    if (x > 0) return a;
    return y > 0 ? a + kPi : a - kPi;
}

double PortableMath::Asin(double x) {
    if (!(std::abs(x) <= 1)) return kNaN;
    return Atan2(x, std::sqrt((1 - x) * (1 + x)));
}

double PortableMath::Acos(double x) {
    if (!(std::abs(x) <= 1)) return kNaN;
    return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

double PortableMath::Hypot(double x, double y) {
    double a = std::abs(x), b = std::abs(y);
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
    if (std::isnan(a) || std::isnan(b)) return kNaN;
    if (a < b) std::swap(a, b);
    if (a == 0) return 0;
    const double r = b / a;
    return a * std::sqrt(1 + r * r);
}

float PortableMath::Hypot(float x, float y) {
    const double a = x, b = y;
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<float>::infinity();
    return static_cast<float>(std::sqrt(a * a + b * b));
}

}  // namespace rc
