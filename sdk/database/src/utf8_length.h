#pragma once

namespace parlo::sqlite::detail {

// Length of the UTF-8 sequence a byte starts, by the lead byte alone: a stray continuation byte
// counts as one character, 0xF8 and above as the old 5- and 6-byte forms.
inline int utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return lead < 0xFC ? 5 : 6;
}

}  // namespace parlo::sqlite::detail
