#include "parlo_database/pinyin.h"

#include <cstring>

#include "pinyin_tables.h"
#include "pinyin_text.h"

namespace parlo::database {

const char* pinyinReading(char32_t character, int pass, int& count) {
    if (character < pinyin::kFirstHan || character > pinyin::kLastHan || pass < 0) {
        count = 0;
        return "";
    }
    const std::uint32_t word = pinyin::kReadings[character - pinyin::kFirstHan];
    count = static_cast<int>((word >> 27) & 0x7);
    const int k = pass < count - 1 ? pass : count - 1;
    return pinyin::kSyllables[(word >> (9 * k)) & 0x1FF];
}

void toPinyin(const char* text, char* spelling, std::size_t spellingSize, char* initials,
              std::size_t initialsSize) {
    if (text == nullptr) return;
    detail::BoundedText spelled(spelling, spellingSize);
    detail::BoundedText initialed(initials, initialsSize);
    const std::size_t length = std::strlen(text);
    int passes = 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (pass != 0 && !spelled.empty()) {
            spelled.append(" ", 1);
            initialed.append(" ", 1);
        }
        detail::forEachSpelledCharacter(
            text, length,
            [&](const char* letter) {
                spelled.append(letter, 1);
                initialed.append(letter, 1);
            },
            [&](char32_t character) {
                int count = 0;
                const char* syllable = pinyinReading(character, pass, count);
                spelled.append(syllable);
                initialed.append(syllable, 1);
                if (count > passes) passes = count;
            });
    }
}

}  // namespace parlo::database
