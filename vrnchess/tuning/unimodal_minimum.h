#pragma once

#include <cmath>

namespace vrnchess {

// Where `f`, unimodal on low..high, is least, to within `tolerance`, by
// golden-section search: the scale between centipawns and results that the
// fits take before their weights move.
template <class Function>
double unimodalMinimum(const Function& f, double low, double high, double tolerance)
{
    const double Ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = high - Ratio * (high - low);
    double b = low + Ratio * (high - low);
    double fa = f(a);
    double fb = f(b);
    while (high - low > tolerance) {
        if (fa < fb) {
            high = b;
            b = a;
            fb = fa;
            a = high - Ratio * (high - low);
            fa = f(a);
        } else {
            low = a;
            a = b;
            fa = fb;
            b = low + Ratio * (high - low);
            fb = f(b);
        }
    }
    return (low + high) / 2.0;
}

} // namespace vrnchess
