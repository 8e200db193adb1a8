#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace sipua {

// A first-in first-out ring that starts with room for 63 entries and doubles when full. Not
// locked: its owner guards it.
template <typename T>
class growing_ring {
public:
    growing_ring() : slots_(63) {}

    // False when the ring was full and could not grow: the entry is not taken.
    bool push(const T& value) {
        if (count_ == slots_.size() && !grow()) return false;
        slots_[(head_ + count_) % slots_.size()] = value;
        ++count_;
        return true;
    }
    // False when empty.
    bool pop(T& value) {
        if (count_ == 0) return false;
        value = slots_[head_];
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return true;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    bool grow() {
        try {
            std::vector<T> larger(slots_.size() * 2);
            for (size_t i = 0; i < count_; ++i) larger[i] = slots_[(head_ + i) % slots_.size()];
            slots_.swap(larger);
            head_ = 0;
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace sipua
