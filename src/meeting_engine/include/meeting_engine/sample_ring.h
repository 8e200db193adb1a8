#pragma once

#include <cstdint>
#include <vector>

namespace qelconf {

// A ring of 16-bit PCM samples. It has no lock of its own: every owner guards its ring with its
// own lock. Samples that do not fit are dropped.
class sample_ring {
public:
    explicit sample_ring(unsigned capacity);

    // Writes min(n, free room) samples behind the newest; the number written (0 when full or n 0).
    unsigned write(const std::int16_t* samples, unsigned n);
    // Copies the min(n, count) oldest samples into out (a null out only discards them); the number
    // read.
    unsigned read(std::int16_t* out, unsigned n);

    unsigned count() const { return count_; }
    unsigned capacity() const { return capacity_; }

private:
    // Two spare samples beyond the capacity, as the engine's rings have always been allocated.
    std::vector<std::int16_t> buffer_;
    unsigned capacity_;
    unsigned read_index_ = 0;
    unsigned count_ = 0;
};

}  // namespace qelconf
