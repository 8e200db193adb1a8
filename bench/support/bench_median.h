#pragma once

// The median of a benchmark's rounds: the upper of the two middle values of an even count, 0 of
// none.

#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench
