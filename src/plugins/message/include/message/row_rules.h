#pragma once

#include <optional>
#include <string>

namespace qel::message {

// The unread badge of a message row: hidden below 1, "99+" above 99, else the number; 16, 24 or
// 32 pixels wide for one, two or three characters.
struct row_badge {
    bool visible = false;
    std::wstring text;
    int width = 0;
};
row_badge make_row_badge(int count);

// The last line a row shows: 65 characters or more are cut to the first 64 and "...". A tribe
// chat row puts the sender's name in the tribe before it ("name: text") when there is a sender.
std::wstring shorten_last_line(const std::wstring& text);
std::wstring tribe_last_line(const std::wstring& sender_name, const std::wstring& text);

// The picture of a user's row: the face file, grey without a badge when the user is hidden or
// offline (presence 3 or 4); otherwise the badge by client kind and presence. `foreground` is
// empty when there is no badge and unset when the row keeps the badge it has (an unknown kind).
struct row_picture {
    std::wstring background;
    std::optional<std::wstring> foreground;
};
row_picture make_row_picture(const std::wstring& face, int presence, int device);

}  // namespace qel::message
