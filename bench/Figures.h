#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace korimba::bench {

// The middle of the values, the upper one of an even count.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The shortest of runs runs of work, in milliseconds.
template <typename Work>
double BestMilliseconds(int runs, Work work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

}  // namespace korimba::bench
