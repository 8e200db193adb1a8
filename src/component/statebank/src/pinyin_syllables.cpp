#include "statebank/pinyin_syllables.h"

namespace statebank {

// The constant tables' generated syllable list is bound here; until it is part of the module
// the table stays empty and only the text and number rules find anything.
syllable_rows module_syllable_rows() {
    return {};
}

}  // namespace statebank
