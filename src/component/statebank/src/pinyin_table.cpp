#include "statebank/pinyin_table.h"

namespace statebank {

void pinyin_table::fill(syllable_rows rows) {
    for (const syllable_row& row : rows) {
        for (const wchar_t* c = row.characters; c && *c; ++c) {
            if (is_chinese(*c)) entries_[*c - first].store(row.syllable, std::memory_order_release);
        }
    }
}

}  // namespace statebank
