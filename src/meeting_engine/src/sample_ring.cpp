/*
 * Keeps 16-bit samples in first-in, first-out order in a ring described by a read index and a
 * count, so full and empty are told apart without a spare slot.
 */
#include "meeting_engine/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace qelconf {

sample_ring::sample_ring(unsigned capacity) : buffer_(capacity + 2), capacity_(capacity) {}

unsigned sample_ring::write(const std::int16_t* samples, unsigned n) {
    // What does not fit is dropped from the end of the new samples. A zero capacity also returns
    // below, before the modulo.
    n = std::min(n, capacity_ - count_);
    if (n == 0 || samples == nullptr) return 0;
    const unsigned start = (read_index_ + count_) % capacity_;
    // With capacity 10, read index 7 and count 2, writing 4 puts 1 sample at index 9 and 3 at the
    // front.
    const unsigned first = std::min(n, capacity_ - start);
    std::memcpy(&buffer_[start], samples, first * sizeof(std::int16_t));
    std::memcpy(buffer_.data(), samples + first, (n - first) * sizeof(std::int16_t));
    count_ += n;
    return n;
}

unsigned sample_ring::read(std::int16_t* out, unsigned n) {
    n = std::min(n, count_);
    if (n == 0) return 0;
    // A null out discards the samples but still advances.
    if (out) {
        const unsigned first = std::min(n, capacity_ - read_index_);
        std::memcpy(out, &buffer_[read_index_], first * sizeof(std::int16_t));
        std::memcpy(out + first, buffer_.data(), (n - first) * sizeof(std::int16_t));
    }
    read_index_ = (read_index_ + n) % capacity_;
    count_ -= n;
    return n;
}

}  // namespace qelconf
