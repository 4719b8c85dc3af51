#pragma once
// The direct comparison the benchmarks end with: our side against a yardstick in the same run.

#include <algorithm>
#include <utility>

namespace bench {

// The best of `rounds` timings of each side, after `warmUp` untimed rounds of each that bring both
// into the caches and pay for fresh pages. The two take turns, and which goes first alternates from
// round to round, so that neither always runs in the state the other leaves behind and a busy
// moment of the machine or a change of the processor's clock falls on both sides alike. Single
// rounds on a shared machine vary by half; the best of many is what settles. Each side is called
// with no arguments and answers the seconds its round took.
template <class Ours, class Yardstick>
std::pair<double, double> bestOfTurns(int warmUp, int rounds, Ours&& ours, Yardstick&& yardstick) {
    for (int i = 0; i < warmUp; ++i) {
        ours();
        yardstick();
    }
    double a = 1e9, b = 1e9;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            a = std::min(a, ours());
            b = std::min(b, yardstick());
        } else {
            b = std::min(b, yardstick());
            a = std::min(a, ours());
        }
    }
    return {a, b};
}

}  // namespace bench
