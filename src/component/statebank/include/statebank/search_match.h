#pragma once

#include <cstdint>
#include <string>

#include "statebank/pinyin_table.h"

namespace statebank {

// Buffers of the matching rules: 200 wide characters, at most 199 written and a null.
inline constexpr int32_t kMatchBufferSize = 200;

// Match-mode bits and the match kinds the rules give.
enum match_mode : int32_t { mode_text = 1, mode_full_pinyin = 2, mode_initials = 4, mode_number = 8 };
enum match_kind : int32_t {
    kind_none = 0,
    kind_initials = 1,
    kind_full_pinyin = 2,
    kind_text = 3,
    kind_number = 4
};

// When the number bit joins the mode: A when the keyword is number-like (searches of
// everything, own entry, business notices); B unless the caller excludes numbers (people,
// one department, one group); C when not excluded and number-like (chosen enterprises); D when
// number-like (typed member search).
enum class keyword_variant { a, b, c, d };

struct normalised_keyword {
    std::wstring text;  // blanks cut from both ends, a-z upper-cased
    int32_t mode = 0;
};

normalised_keyword normalise(const wchar_t* keyword, keyword_variant variant, bool exclude_number = false);

// The text (3), full-pinyin (2) and initials (1) rules of `mode`, tried in that order, or 0.
// `keyword` is normalised; the matched characters go to `highlight`.
int32_t match_text(const pinyin_table& table, int32_t mode, const std::wstring& keyword, const wchar_t* text,
                   wchar_t* highlight);
// 4 when the keyword occurs in the text with blanks and hyphens of the text skipped, or 0.
int32_t match_number(const std::wstring& keyword, const wchar_t* text, wchar_t* highlight);

// The full pinyin and the initials of `text`; both buffers stay untouched when it gives nothing.
void write_pinyin(const pinyin_table& table, const wchar_t* text, wchar_t* full, wchar_t* initials);

}  // namespace statebank
