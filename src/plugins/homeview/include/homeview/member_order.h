#pragma once

#include <functional>
#include <string>

namespace qel::homeview {

// What the member grid sorts a tile by.
struct member_sort_key {
    int role = 0;  // 0 member, 1 manager, 2 owner
    bool online = false;
    std::wstring name;
};

// A name's pinyin spelling; empty when there is no converter (names then count as equal).
using pinyin_of = std::function<std::wstring(const std::wstring&)>;

// Negative when `a` goes first, positive when `b` does, 0 when they count as equal. The higher
// role first; among plain members the online first; in the full sort then by name: no name
// first, a name starting below 128 before one starting at 128 or above, else by the pinyin
// spellings, unit by unit. The limited sort stops before the names. A strict weak order.
int compare_members(const member_sort_key& a, const member_sort_key& b, bool limited,
                    const pinyin_of& pinyin);

// Presence 4 is offline; 3 (hidden) is online only for the signed-in user himself.
bool is_online_presence(int presence, bool is_me);

}  // namespace qel::homeview
