#pragma once
// The value below which a share p of the measurements lie; the benchmarks
// report medians and tails rather than means, which one slow run would move.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

inline double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }
