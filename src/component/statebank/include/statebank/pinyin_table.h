#pragma once

#include <array>
#include <atomic>

#include "statebank/pinyin_syllables.h"

namespace statebank {

// The syllable of every Chinese character (U+4E00 to U+9FA5). Each entry is one pointer into
// the syllable list, stored and loaded atomically, so a reader sees an empty entry or a whole
// syllable while the table is being filled.
class pinyin_table {
public:
    static constexpr wchar_t first = 0x4E00;
    static constexpr wchar_t last = 0x9FA5;

    static bool is_chinese(wchar_t c) { return c >= first && c <= last; }

    // Walks the rows in order, so a character listed under several syllables keeps the last.
    void fill(syllable_rows rows);
    // The character's syllable, or null for an empty entry and for every other character.
    const wchar_t* syllable(wchar_t c) const {
        return is_chinese(c) ? entries_[c - first].load(std::memory_order_acquire) : nullptr;
    }

private:
    std::array<std::atomic<const wchar_t*>, last - first + 1> entries_{};
};

}  // namespace statebank
