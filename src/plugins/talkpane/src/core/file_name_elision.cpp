/*
 * Shortens a file name to a pixel width by putting dots before its last six characters and
 * dropping characters in front of the dots until it fits. A width of 0 means no limit.
 */
#include "talkpane/file_name_elision.h"

namespace qel::talkpane {

namespace {
constexpr std::size_t kKeptTail = 6;
constexpr int kSlack = 4;
}  // namespace

std::wstring elide_file_name(const std::wstring& name, int available,
                             const std::function<int(const std::wstring&)>& width_of) {
    if (available == 0 || width_of(name) <= available) return name;
    std::size_t cut = name.size() > kKeptTail ? name.size() - kKeptTail : 0;
    std::wstring text = name.substr(0, cut) + L"..." + name.substr(cut);
    // At cut 0 only the dots and tail remain, and that text is returned even if still too wide.
    while (cut > 0 && width_of(text) > available - kSlack) {
        text.erase(cut - 1, 1);
        --cut;
    }
    return text;
}

}  // namespace qel::talkpane
