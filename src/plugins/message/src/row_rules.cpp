#include "message/row_rules.h"

namespace qel::message {

namespace {

constexpr size_t last_line_limit = 64;
constexpr int device_pc = 1;
constexpr int device_ios = 2;
constexpr int device_android = 4;

}  // namespace

row_badge make_row_badge(int count) {
    if (count < 1) return {};
    row_badge badge;
    badge.visible = true;
    badge.text = count > 99 ? L"99+" : std::to_wstring(count);
    badge.width = static_cast<int>(badge.text.size()) * 8 + 8;
    return badge;
}

std::wstring shorten_last_line(const std::wstring& text) {
    if (text.size() <= last_line_limit) return text;
    return text.substr(0, last_line_limit) + L"...";
}

std::wstring tribe_last_line(const std::wstring& sender_name, const std::wstring& text) {
    return sender_name + L": " + text;
}

row_picture make_row_picture(const std::wstring& face, int presence, int device) {
    row_picture picture;
    if (presence == 3 || presence == 4) {
        picture.background = L"file='" + face + L"' zoomalg='bilinear' gray='true'";
        picture.foreground = L"";
        return picture;
    }
    picture.background = L"file='" + face + L"' zoomalg='bilinear'";
    switch (device) {
        case device_pc:
            if (presence == 1)
                picture.foreground = L"file='public/status/11X14/busy.png' dest='29,26,40,40'";
            else if (presence == 2)
                picture.foreground = L"file='public/status/11X14/leave.png' dest='29,26,40,40'";
            else
                picture.foreground = L"";
            break;
        case device_ios:
            picture.foreground = L"file='public/status/11X14/ios.png' dest='27,24,38,38'";
            break;
        case device_android:
            picture.foreground = L"file='public/status/11X14/android.png' dest='27,24,38,38'";
            break;
        default:
            break;
    }
    return picture;
}

}  // namespace qel::message
