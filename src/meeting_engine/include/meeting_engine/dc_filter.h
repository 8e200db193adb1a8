#pragma once

#include <cstdint>

namespace qelconf {

// Second-order high-pass that removes DC and rumble from 16-bit sound, in place; the pole follows
// the rate.
class dc_filter {
public:
    explicit dc_filter(unsigned rate);
    void process(std::int16_t* samples, unsigned n);

private:
    std::int64_t k1_;
    std::int64_t k2_;
    std::int64_t s1_ = 0;
    std::int64_t s2_ = 0;
};

}  // namespace qelconf
