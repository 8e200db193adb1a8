#pragma once

#include <span>

#include "statebank/pinyin_syllable_table.h"

namespace statebank {

// One row of a syllable list: an upper-case toneless pinyin syllable and the Chinese characters
// read with it. Lists run in alphabetical order of their syllables.
using syllable_row = pinyin_syllable_row;
using syllable_rows = std::span<const syllable_row>;

// The module's syllable list (the generated constant table), read once by the local search's
// table worker.
syllable_rows module_syllable_rows();

}  // namespace statebank
