#pragma once
// The median and quartiles of a benchmark's figures, for the benchmarks that time processes
// themselves.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double q1 = 0;
    double q3 = 0;
};

// Quartiles by linear interpolation between the sorted values; `values` must not be empty.
inline Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        const double place = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(std::floor(place));
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
    };
    return {at(0.5), at(0.25), at(0.75)};
}

} // namespace bench
