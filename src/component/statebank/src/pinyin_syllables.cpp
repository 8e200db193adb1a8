#include "statebank/pinyin_syllables.h"

namespace statebank {

syllable_rows module_syllable_rows() {
    return {pinyin_syllable_table, pinyin_syllable_count};
}

}  // namespace statebank
