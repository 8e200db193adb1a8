#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qel::talkpane {

// A member the user can mention: id (decimal text; "-1" all members) and display name.
struct mention_candidate {
    std::wstring id;
    std::wstring name;
    bool operator==(const mention_candidate&) const = default;
};

// One member of the group in member order: id, display name in the group, the member record's
// own name.
struct mention_member {
    std::wstring id;
    std::wstring group_name;
    std::wstring own_name;
};

// What the candidate list reads of the group, the stores and the caches.
struct mention_sources {
    std::vector<mention_member> members;
    // Ids of past mentions in the group, latest first.
    std::vector<std::wstring> recent;
    // The user cache's two names and the enterprise names of a user, fetched on demand.
    std::function<std::vector<std::wstring>(const std::wstring& id)> other_names;
    // Full pinyin and initials of a text; false when it gives none.
    std::function<bool(const std::wstring& text, std::wstring& full, std::wstring& initials)> pinyin;
};

// The candidates for the text typed after "@" (without the all-members row): with an empty
// filter the past mentions (up to 6) then members up to 5 entries; else up to 11 members in
// member order whose id or any name matches.
std::vector<mention_candidate> mention_candidates(const mention_sources& sources, const std::wstring& filter);

// Both cut to 63 characters and compared upper-cased: equal or containing; for a plain-ASCII
// filter also the candidate's full pinyin or initials containing it. An empty candidate never
// matches.
bool mention_text_matches(const std::wstring& candidate, const std::wstring& filter,
                          const mention_sources& sources);

}  // namespace qel::talkpane
