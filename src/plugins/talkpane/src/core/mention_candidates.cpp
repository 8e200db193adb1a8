/*
 * Builds the list of members offered for a mention. With an empty filter it offers recently used
 * members, then fills up from the member list; with a filter it offers members whose id or one of
 * whose names contains it, ignoring case. A filter in plain ASCII is also looked for in the pinyin
 * spelling and initials of a name. Results keep the order of their source and are not ranked.
 */
#include "talkpane/mention_candidates.h"

#include <algorithm>
#include <cwctype>

namespace qel::talkpane {

namespace {

// Only this many leading characters count on both sides, so a longer filter is matched by its
// first 63.
constexpr size_t kCompared = 63;

std::wstring folded(const std::wstring& text) {
    std::wstring out = text.substr(0, kCompared);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return out;
}

bool plain_ascii(const std::wstring& text) {
    // `wchar_t` can be signed, hence the lower bound. Empty text counts as plain ASCII.
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
}

const mention_member* find_member(const std::vector<mention_member>& members, const std::wstring& id) {
    for (const mention_member& member : members) {
        if (member.id == id) return &member;
    }
    return nullptr;
}

bool listed(const std::vector<mention_candidate>& list, const std::wstring& id) {
    return std::any_of(list.begin(), list.end(), [&](const mention_candidate& c) { return c.id == id; });
}

// Tries the id first, then the names, and stops at the first match, so later names are not spelled
// needlessly.
bool member_matches(const mention_member& member, const std::wstring& filter,
                    const mention_sources& sources) {
    if (mention_text_matches(member.id, filter, sources)) return true;
    std::vector<std::wstring> others =
        sources.other_names ? sources.other_names(member.id) : std::vector<std::wstring>();
    // The user cache's two names come first, then the group's and the member record's names,
    // then the enterprise names.
    const size_t cached = std::min<size_t>(2, others.size());
    for (size_t i = 0; i < cached; ++i) {
        if (mention_text_matches(others[i], filter, sources)) return true;
    }
    if (mention_text_matches(member.group_name, filter, sources)) return true;
    if (mention_text_matches(member.own_name, filter, sources)) return true;
    for (size_t i = cached; i < others.size(); ++i) {
        if (mention_text_matches(others[i], filter, sources)) return true;
    }
    return false;
}

}  // namespace

bool mention_text_matches(const std::wstring& candidate, const std::wstring& filter,
                          const mention_sources& sources) {
    // Needed before the search: an empty filter is found in any text, even an empty one.
    if (candidate.empty()) return false;
    const std::wstring text = folded(candidate);
    const std::wstring key = folded(filter);
    if (text == key || text.find(key) != std::wstring::npos) return true;
    // The spelling is tried only for an ASCII filter and only if a speller is set, after the
    // cheaper direct search has failed.
    if (!plain_ascii(key) || !sources.pinyin) return false;
    std::wstring full, initials;
    if (!sources.pinyin(candidate.substr(0, kCompared), full, initials)) return false;
    // For "张三" spelled "zhangsan" with initials "zs", both "zhang" and "ZS" match. The speller's
    // answers are folded too, so their case does not matter.
    return folded(full).find(key) != std::wstring::npos || folded(initials).find(key) != std::wstring::npos;
}

std::vector<mention_candidate> mention_candidates(const mention_sources& sources,
                                                  const std::wstring& filter) {
    std::vector<mention_candidate> list;
    if (filter.empty()) {
        for (const std::wstring& id : sources.recent) {
            // The size is tested before an entry is added, so this loop ends with at most six
            // entries.
            if (list.size() > 5) break;
            // A recent id that is no longer a member is skipped, and one listed twice is offered
            // once.
            if (const mention_member* member = find_member(sources.members, id);
                member && !listed(list, id)) {
                list.push_back({member->id, member->group_name});
            }
        }
        for (const mention_member& member : sources.members) {
            // Fills up to five: two recent members leave room for three more, and five or more
            // leave none.
            if (list.size() >= 5) break;
            if (!listed(list, member.id)) list.push_back({member.id, member.group_name});
        }
        return list;
    }
    for (const mention_member& member : sources.members) {
        // Again tested before the add, so a filtered list holds at most eleven members, the first
        // to match in member order.
        if (list.size() > 10) break;
        if (member_matches(member, filter, sources)) list.push_back({member.id, member.group_name});
    }
    return list;
}

}  // namespace qel::talkpane
