/*
 * Turns raw search hits into plain records, orders them, and prepares their texts and icons for
 * display. Matching text is marked by colour tags around the found part, and the surrounding
 * pieces are escaped separately, so that characters of a name can't be read as markup.
 */
#include "popkit/search/search_results.h"

#include <algorithm>
#include <cwctype>
#include <notice_pictures/picture_downloads.h>
#include <notice_pictures/picture_fetch.h>
#include <uilib/label.h>

#include "interface/imain.h"
#include "interface/istr.h"
#include "interface/local_search_interface.h"

namespace qel::popkit {

namespace {

// A text shown with markup keeps its characters.
std::wstring escaped(const std::wstring& text) {
    return UiLib::EscapeMarkup(text.c_str()).str();
}

std::wstring upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
    return text;
}

}  // namespace

const wchar_t* search_group_caption_key(search_group group) {
    static const wchar_t* const keys[search_group_count] = {L"depart", L"person", L"tribe", L"chat_record",
                                                            L"funtion"};
    return group >= 0 && group < search_group_count ? keys[group] : L"";
}

std::unique_ptr<search_result_info> hit_of(glb::isearch_info& found) {
    auto hit = std::make_unique<search_result_info>();
    hit->match_type = found.match_kind;
    hit->id = kx::istr_text(found.hit_id);
    hit->name = kx::istr_text(found.display_name);
    hit->full = kx::istr_text(found.matched_text);
    hit->key = kx::istr_text(found.highlight);
    hit->extra = kx::istr_text(found.label);
    hit->ent_id = static_cast<uint32_t>(found.ent_id);
    // The group search flags a hit found by the group's own name.
    hit->key_in_full = found.group_flag == 1;
    return hit;
}

void sort_hits(search_result_list& hits) {
    // Higher match types come first, then shorter names. Hits equal in both may end up in either
    // order, as std::sort doesn't keep their sequence.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a->match_type != b->match_type) return a->match_type > b->match_type;
        return a->name.size() < b->name.size();
    });
}

std::wstring key_light(const std::wstring& text, const std::wstring& key) {
    static const std::wstring open = L"{c #ff0000}", close = L"{/c}";
    // An empty key gives an empty pair of tags before the text, not the text alone.
    if (key.empty()) return open + close + escaped(text);
    // The search is case sensitive and marks the first place only: key "an" in "Joanna" gives Jo,
    // then an in red, then na.
    const size_t at = text.find(key);
    if (at == std::wstring::npos) return escaped(text);
    return escaped(text.substr(0, at)) + open + escaped(key) + close + escaped(text.substr(at + key.size()));
}

std::wstring markup_text(const std::wstring& text) {
    return escaped(text);
}

std::wstring trim_spaces(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    // For "  ab " the first letter is at 2 and the last at 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::wstring key_in_text(const std::wstring& text, const std::wstring& key) {
    const std::wstring wanted = upper(trim_spaces(key));
    const std::wstring content = trim_spaces(text);
    if (wanted.empty()) return {};
    // Case is ignored here, yet the text's own spelling is returned: key " LEE" in "Anna Lee" is
    // found at 5 and gives "Lee". Upper-casing works character by character, so positions agree in
    // both forms.
    const size_t at = upper(content).find(wanted);
    return at == std::wstring::npos ? std::wstring() : content.substr(at, wanted.size());
}

std::wstring busi_icon_path(kx::imain* host, const std::wstring& url) {
    const std::wstring cached = notice_pictures::cached_picture_file(host, url);
    // A cached picture is used only if it also passes the check; otherwise the standard icon under
    // the data folder is named.
    if (!cached.empty() && notice_pictures::is_usable_picture(cached)) return cached;
    const wchar_t* data = host ? host->get_path(kx::path_data) : nullptr;
    return std::wstring(data ? data : L"") + L"icon/busi_notice/third_app.png";
}

}  // namespace qel::popkit
