#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qel::talkpane {

// The full pinyin spelling of a name; empty when the spelling is unknown.
using pinyin_speller = std::function<std::wstring(const std::wstring& name)>;

// The spelling of statebank's local search ("ilocal_search"); empty for every name when the
// search cannot be reached.
std::wstring local_search_pinyin(const std::wstring& name);

// The sort key of a member name: emptiness, class of the first character, spelling. Made once
// when a member enters the list or is renamed, since the spelling is a look-up in statebank.
struct member_name_key {
    int empty_rank = 0;  // 0 empty, 1 not
    int char_class = 0;  // 0 below 128, 1 from 128 on
    std::wstring spelling;
};
member_name_key member_name_key_of(const std::wstring& name, const pinyin_speller& pinyin);

// Orders two member names by their keys: empty names first (two empty names are equal), then
// names whose first character is below 128 before those starting with 128 or above, then by the
// pinyin spellings compared code unit by code unit. A lexicographic order of one key per name,
// so sorting with it is well defined. -1, 0 or 1.
int compare_member_keys(const member_name_key& a, const member_name_key& b);
// The same for two names, spelt on the spot.
int compare_member_names(const std::wstring& a, const std::wstring& b, const pinyin_speller& pinyin);

// What the member list knows of one member when it chooses and orders its rows.
struct member_row_facts {
    uint32_t id = 0;
    int32_t role = 0;      // 0 member, 1 manager, 2 owner
    int32_t presence = 4;  // 3 hidden, 4 offline
    member_name_key name;
};

// Shown online: any presence but offline; hidden counts only for the signed-in user.
bool member_shown_online(const member_row_facts& member, uint32_t my_id);

// The members that get rows, as indexes into `members` (member-map order). A limit of 0, or one
// not below the member count, keeps every member; otherwise online members first (up to the
// limit), then the others in map order until the limit is reached.
std::vector<size_t> choose_member_rows(const std::vector<member_row_facts>& members, int32_t limit,
                                       uint32_t my_id);

// Row order of the member list: higher role first; among ordinary members online first; in an
// uncut list then by name. Answers whether `a` goes before `b`.
bool member_row_before(const member_row_facts& a, const member_row_facts& b, uint32_t my_id, bool cut);

// The count label: "%s(%d+/%u)" when the list is cut at a limit the online count reached, else
// "%s(%d/%u)".
std::wstring member_header_text(const std::wstring& label, int32_t online, int32_t limit, uint32_t count);

}  // namespace qel::talkpane
