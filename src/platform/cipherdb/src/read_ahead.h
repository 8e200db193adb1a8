#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "cipherdb/cipherdb.h"

namespace cipherdb {

// Pages that follow one read in a run of consecutive pages, read as stored in the same call (one
// system call in place of eight) and kept until SQLite asks for them; each is checked and
// decrypted only then, like a page read alone, so a run SQLite leaves unread costs no check. They
// stay valid while the file's shared lock is held since they were read (no connection writes the
// file meanwhile) and this connection writes nothing: the owner forgets them when the lock goes or
// it writes. Stored bytes only: nothing here is plain.
class ReadAhead {
public:
    // Pages read in one call: the one asked for and the ones behind it.
    static constexpr int kPages = 8;

    ReadAhead() : stored_(std::make_unique<std::uint8_t[]>(kPages * kPageSize)) {}

    // Room for the pages as stored, one after the other.
    std::uint8_t* stored() { return stored_.get(); }

    // The `count` pages from `first` on are in `stored()` (the first is the one asked for).
    void keep(std::uint32_t first, int count) {
        first_ = first;
        count_ = count;
    }
    // Copies a kept page behind the first, as stored, into `page`; false when it is not kept.
    bool take(std::uint32_t pageNumber, std::uint8_t* page) const {
        if (pageNumber <= first_ || pageNumber >= first_ + static_cast<std::uint32_t>(count_)) return false;
        std::memcpy(page, stored_.get() + static_cast<std::size_t>(pageNumber - first_) * kPageSize, kPageSize);
        return true;
    }
    void forget() { count_ = 0; }

private:
    std::unique_ptr<std::uint8_t[]> stored_;
    std::uint32_t first_ = 0;
    int count_ = 0;
};

}  // namespace cipherdb
