#pragma once

#include <cstdint>
#include <string_view>

// The order of the conference window's member rows.
namespace qel::meetroom {

// Row 4 exists only on the list: a member the session names as a current speaker.
inline constexpr int32_t MEMBER_SPEAKING = 4;

// A row's sort key, made once per row and sort (views of the row's texts): `pinyin` is the name's
// full pinyin, empty when none can be had.
struct member_sort_key {
    int32_t state = 0;
    std::wstring_view name;
    std::wstring_view pinyin;
};

// Negative when `a` goes first: the higher state first; in one state an empty name first, a name
// starting in ASCII before one starting beyond it, else the names' pinyin texts by code unit.
// Names without pinyin (no source) of one state compare equal.
int CompareMembers(const member_sort_key& a, const member_sort_key& b);

}  // namespace qel::meetroom
