#pragma once

#include <cstdint>

namespace parlo::database::pinyin {

inline constexpr int kSyllableCount = 432;
inline constexpr char32_t kFirstHan = 0x4E00;
inline constexpr char32_t kLastHan = 0x9FA5;
inline constexpr int kReadingCount = kLastHan - kFirstHan + 1;

// Toneless syllables in alphabetical order (u-umlaut written v).
extern const char* const kSyllables[kSyllableCount];
// Per code point from kFirstHan: syllable indexes of up to three readings in bits 0-8, 9-17 and
// 18-26, the number of readings in bits 27-29.
extern const std::uint32_t kReadings[kReadingCount];

}  // namespace parlo::database::pinyin
