#pragma once

#include <algorithm>
#include <utility>

namespace rc {

// Narrows the parameter range t0..t1 of a line p + d·t to where that coordinate lies within [lo, hi];
// false when nothing is left. Three calls clip a ray against a box.
template <class T>
bool SlabClip(T p, T d, T lo, T hi, T& t0, T& t1) {
    if (d == 0) return p >= lo && p <= hi;
    T a = (lo - p) / d, b = (hi - p) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

}  // namespace rc
