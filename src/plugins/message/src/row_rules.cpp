/*
 * Pure rules that turn counts, message text and presence into what a list row displays. They touch
 * no controls, so both kinds of row can use them.
 */
#include "message/row_rules.h"

#include "framework_ui/row_marks.h"

namespace qel::message {

namespace {

constexpr size_t last_line_limit = 64;

}  // namespace

// Width is 8 per character plus 8: a count of 5 gives "5" at 16, 42 gives 24, and 100 gives "99+"
// at 32. A count below 1 returns the default badge.
row_badge make_row_badge(int count) {
    if (count < 1) return {};
    row_badge badge;
    badge.visible = true;
    badge.text = count > 99 ? L"99+" : std::to_wstring(count);
    badge.width = static_cast<int>(badge.text.size()) * 8 + 8;
    return badge;
}

// Text of exactly 64 characters is kept whole; 65 becomes the first 64 plus three dots, 67 in all.
std::wstring shorten_last_line(const std::wstring& text) {
    if (text.size() <= last_line_limit) return text;
    return text.substr(0, last_line_limit) + L"...";
}

std::wstring tribe_last_line(const std::wstring& sender_name, const std::wstring& text) {
    return sender_name + L": " + text;
}

// The foreground has three outcomes: unset means keep the badge the row has, an empty string
// clears it, and other text replaces it. Presence 3 and 4 grey the face and always clear the
// badge.
row_picture make_row_picture(const std::wstring& face, int presence, int device) {
    row_picture picture;
    if (presence == 3 || presence == 4) {
        picture.background = L"file='" + face + L"' zoomalg='bilinear' gray='true'";
        picture.foreground = L"";
        return picture;
    }
    picture.background = L"file='" + face + L"' zoomalg='bilinear'";
    // A client kind without a badge of its own leaves the row's badge as it is.
    const kx::ui::presence_badge badge = kx::ui::badge_of(device, presence, false);
    if (badge.known_device)
        picture.foreground = badge.file ? L"file='" + std::wstring(badge.file) + L"' dest='" + badge.dest + L"'" : L"";
    return picture;
}

}  // namespace qel::message
