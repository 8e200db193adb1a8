#pragma once

#include <cstddef>

namespace parlo::database {

// The reading used in pass `pass` for a character of U+4E00 to U+9FA5 (the last one when it has
// fewer readings); `count` receives its number of readings. Other characters and a negative
// pass give an empty syllable and count 0.
const char* pinyinReading(char32_t character, int pass, int& count);

// Writes the pinyin spelling and the initials of a UTF-8 text into the caller's buffers as
// NUL-terminated ASCII. Characters of several readings give several spellings, one per pass,
// separated by a space. ASCII letters and digits are kept; everything else but the Han
// characters of U+4E00 to U+9FA5 is dropped. An output that would overflow its buffer ends at
// the last whole syllable or letter that fits. A null text leaves both buffers untouched.
void toPinyin(const char* text, char* spelling, std::size_t spellingSize, char* initials,
              std::size_t initialsSize);

}  // namespace parlo::database
