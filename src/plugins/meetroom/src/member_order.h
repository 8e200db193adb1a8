#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The order of the conference window's member rows.
namespace qel::meetroom {

// Row 4 exists only on the list: a member the session names as a current speaker.
inline constexpr int32_t MEMBER_SPEAKING = 4;

struct member_sort_key {
    int32_t state = 0;
    std::wstring name;
};

// The full pinyin of a name; empty when none can be had.
using pinyin_of = std::function<std::wstring(const std::wstring&)>;

// Negative when `a` goes first: the higher state first; in one state an empty name first, a name
// starting in ASCII before one starting beyond it, else the names' pinyin texts by code unit.
// Without a pinyin source names of one state compare equal.
int CompareMembers(const member_sort_key& a, const member_sort_key& b, const pinyin_of& pinyin);

}  // namespace qel::meetroom
