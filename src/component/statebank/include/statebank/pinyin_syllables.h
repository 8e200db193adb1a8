#pragma once

#include <span>

namespace statebank {

// One row of a syllable list: an upper-case toneless pinyin syllable and the Chinese characters
// read with it. Lists run in alphabetical order of their syllables.
struct syllable_row {
    const wchar_t* syllable;
    const wchar_t* characters;
};
using syllable_rows = std::span<const syllable_row>;

// The module's syllable list, read once by the local search's table worker.
syllable_rows module_syllable_rows();

}  // namespace statebank
