/*
 * Chooses which members a group's list shows, orders them and builds its header text. Names are
 * compared through keys that carry a precomputed spelling, so a sort need not spell a name at
 * every comparison. `choose_member_rows` decides who is in, and `member_row_before` gives the
 * order of the rows.
 */
#include "talkpane/member_order.h"

#include <tuple>

#include "interface/local_search_interface.h"
#include "interface/module_ids.h"
#include "talkpane/plugin_services.h"

namespace qel::talkpane {

namespace {

// `compare` may return any positive or negative number; this brings it down to 1, 0 or -1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

std::wstring local_search_pinyin(const std::wstring& name) {
    auto* host = services().host;
    if (!host || name.empty()) return {};
    void* found = nullptr;
    if (!host->query_interface_ex(&found, kx::module_ids::statebank, L"ilocal_search") || !found) return {};
    auto* search = static_cast<glb::ilocal_search*>(found);
    // Buffers of 200 characters; the name is cut so the spelling cannot run past them.
    wchar_t full[200] = {};
    wchar_t initials[200] = {};
    // 24 characters leave room for eight letters each: 24 * 8 = 192, below 200. Names alike in
    // their first 24 characters get the same spelling.
    const std::wstring cut = name.substr(0, 24);
    search->to_pinyin(cut.c_str(), full, initials);
    full[199] = 0;
    search->release();
    return full;
}

member_name_key member_name_key_of(const std::wstring& name, const pinyin_speller& pinyin) {
    if (name.empty()) return {0, 0, {}};
    // Only the first character decides the class. The cast keeps a negative `wchar_t` from passing
    // as below 128.
    const int char_class = static_cast<uint32_t>(name.front()) < 128 ? 0 : 1;
    return {1, char_class, pinyin ? pinyin(name) : std::wstring()};
}

// Empty names come first, then names starting in ASCII, then the others: "", "Bob", "李". Spelling
// decides only within a class, and without a speller such names tie.
int compare_member_keys(const member_name_key& a, const member_name_key& b) {
    if (a.empty_rank != b.empty_rank) return a.empty_rank < b.empty_rank ? -1 : 1;
    if (a.char_class != b.char_class) return a.char_class < b.char_class ? -1 : 1;
    return sign(a.spelling.compare(b.spelling));
}

int compare_member_names(const std::wstring& a, const std::wstring& b, const pinyin_speller& pinyin) {
    // Equal names skip both spellings. A result of 0 does not prove equal names, as different ones
    // can share a spelling.
    if (a == b) return 0;
    return compare_member_keys(member_name_key_of(a, pinyin), member_name_key_of(b, pinyin));
}

// Presence 4 counts as offline even for the user; presence 3 is offline for others but online for
// the user's own row.
bool member_shown_online(const member_row_facts& member, uint32_t my_id) {
    if (member.presence == 4) return false;
    return member.presence != 3 || member.id == my_id;
}

// Returns indexes into `members`, not copies. A limit of zero or less, or one that covers the
// whole list, takes everyone in the given order. Otherwise online members go first and the rest
// fill up: with limit 3 and only members 1 and 4 of five online, the result is 1, 4, 0.
std::vector<size_t> choose_member_rows(const std::vector<member_row_facts>& members, int32_t limit,
                                       uint32_t my_id) {
    std::vector<size_t> rows;
    if (limit <= 0 || static_cast<size_t>(limit) >= members.size()) {
        for (size_t i = 0; i < members.size(); ++i) rows.push_back(i);
        return rows;
    }
    const auto wanted = static_cast<size_t>(limit);
    std::vector<bool> taken(members.size(), false);
    for (size_t i = 0; i < members.size() && rows.size() < wanted; ++i) {
        if (!member_shown_online(members[i], my_id)) continue;
        rows.push_back(i);
        taken[i] = true;
    }
    // `taken` keeps a member chosen in the first pass from being added twice.
    for (size_t i = 0; i < members.size() && rows.size() < wanted; ++i)
        if (!taken[i]) rows.push_back(i);
    return rows;
}

// Higher roles come first, and online state matters only among role 0. With `cut` set, names are
// not compared: such rows tie, and their order is left to the sort. Equal rows give false both
// ways, as a sort requires.
bool member_row_before(const member_row_facts& a, const member_row_facts& b, uint32_t my_id, bool cut) {
    if (a.role != b.role) return a.role > b.role;
    if (a.role == 0) {
        const bool a_online = member_shown_online(a, my_id);
        const bool b_online = member_shown_online(b, my_id);
        if (a_online != b_online) return a_online;
    }
    if (cut) return false;
    return compare_member_keys(a.name, b.name) < 0;
}

std::wstring member_header_text(const std::wstring& label, int32_t online, int32_t limit, uint32_t count) {
    // A plus marks an online count that stopped at the limit: limit 200, 200 online and 500
    // members give "(200+/500)", while 150 online give "(150/500)".
    const bool capped = limit > 0 && online == limit && static_cast<uint32_t>(limit) < count;
    return label + L"(" + std::to_wstring(online) + (capped ? L"+/" : L"/") + std::to_wstring(count) + L")";
}

}  // namespace qel::talkpane
