#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "page_buffer.h"

namespace cipherdb {

// Pages that follow one read in a run of consecutive pages, read in the same call (one system call
// in place of eight) and checked and decrypted with it, kept until SQLite asks for them. They stay valid while the file's shared lock is held since they were read
// (no connection writes the file meanwhile) and this connection writes nothing: the owner forgets
// them when the lock goes or it writes. Their buffers are wiped when released.
class ReadAhead {
public:
    // Pages read in one call: the one asked for and the ones behind it.
    static constexpr int kPages = 8;

    ReadAhead() : stored_(std::make_unique<std::uint8_t[]>(kPages * kPageSize)) {}

    // Room for the pages as stored, one after the other.
    std::uint8_t* stored() { return stored_.get(); }
    // Where the plain bytes of the `index`th page behind the one asked for go (1..kPages-1).
    std::uint8_t* plain(int index) { return plain_[index - 1].data(); }

    // The pages from `first` on that `valid` marks are kept (the first is the one asked for).
    void keep(std::uint32_t first, int count, const bool* valid) {
        first_ = first;
        count_ = count;
        for (int i = 1; i < count; ++i) valid_[i - 1] = valid[i];
    }
    // Copies a kept page into `page`; false when it is not kept.
    bool take(std::uint32_t pageNumber, std::uint8_t* page) {
        if (pageNumber <= first_ || pageNumber >= first_ + static_cast<std::uint32_t>(count_)) return false;
        const int index = static_cast<int>(pageNumber - first_);
        if (!valid_[index - 1]) return false;
        std::memcpy(page, plain(index), kPageSize);
        return true;
    }
    void forget() { count_ = 0; }

private:
    std::unique_ptr<std::uint8_t[]> stored_;
    PageBuffer plain_[kPages - 1];
    bool valid_[kPages - 1] = {};
    std::uint32_t first_ = 0;
    int count_ = 0;
};

}  // namespace cipherdb
