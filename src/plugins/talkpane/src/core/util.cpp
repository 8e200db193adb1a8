/*
 * Supplies the plugin's small conversions: ids and numbers to text, message times to date labels,
 * presence to icon paths, percent-encoded text to plain text and user maps to JSON. The im service
 * is the source of server time and new message ids; without it the time is 0 and the id is empty.
 * Date labels compare a message's local day with the server's present day, which is cached per
 * thread.
 */
#include "talkpane/util.h"

#include <QStringDecoder>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <cwchar>
#include <uilib/language.h>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "interface/pub/iim_im.h"
#include "interface/talkpane_interface.h"
#include "talkpane/plugin_services.h"

namespace qel::talkpane {

std::wstring decimal_text(int64_t value) {
    char digits[24];
    // std::to_chars writes no terminator, so the text is built from the two pointers. The longest
    // int64_t takes 20 characters, which fits in 24.
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::wstring(digits, end);
}

std::wstring get_my_id() {
    return decimal_text(static_cast<int32_t>(this_plugin::user_id()));
}

// The result is in microseconds; divide by 1000000 for the seconds that the date code works in.
uint64_t get_server_time() {
    if (!services().im) {
        QEL_LOG_ERROR(L"g_dll_obj->ptrImSvr is nullptr!!!");
        return 0;
    }
    return static_cast<uint64_t>(services().im->GetNowTimeMicroseconds());
}

// Brings seconds, milliseconds or microseconds to seconds by dropping digits until ten or fewer
// are left: 1700000000123 and 1700000000123456 both become 1700000000.
uint64_t normalize_message_time(uint64_t time) {
    while (time > 9999999999ULL) time /= 10;
    return time;
}

namespace {

std::optional<std::tm> local_parts(int64_t seconds) {
    const time_t at = static_cast<time_t>(seconds);
    std::tm parts{};
    if (!localtime_r(&at, &parts)) return std::nullopt;
    return parts;
}

std::wstring formatted(const std::tm& parts, const wchar_t* format) {
    wchar_t text[64] = {};
    // std::wcsftime returns 0 when the result does not fit, and the buffer's content is then
    // unspecified, so an empty text is returned instead.
    return std::wcsftime(text, 64, format, &parts) ? std::wstring(text) : std::wstring();
}

bool same_day(const std::optional<std::tm>& a, const std::tm& b) {
    return a && a->tm_year == b.tm_year && a->tm_yday == b.tm_yday;
}

// Today, yesterday and the day before in local time, for the server's time now: converted once
// while that second and the time zone last (every message of a page asks).
struct recent_days {
    int64_t now = -1;
    std::string zone;
    std::optional<std::tm> today, yesterday, before;
};

// The cache is per thread and needs no lock. The returned reference shows the new days after the
// next call on the same thread that refreshes it.
const recent_days& days_before(int64_t now) {
    thread_local recent_days days;
    const char* zone = std::getenv("TZ");
    if (days.now != now || days.zone != (zone ? zone : ""))
        days = recent_days{now, zone ? zone : "", local_parts(now), local_parts(now - 86400), local_parts(now - 172800)};
    return days;
}

}  // namespace

std::wstring GetDateText(uint64_t time) {
    const std::optional<std::tm> date = local_parts(static_cast<int64_t>(normalize_message_time(time)));
    return date ? GetDateText(*date) : std::wstring();
}

// An empty result means today, or a date that could not be formatted. With 10 March 2024 as today,
// 8 March gives the "day before yesterday" text, 1 March gives 03/01 and 31 December 2023 gives
// 2023/12/31.
std::wstring GetDateText(const std::tm& date) {
    const recent_days& days = days_before(static_cast<int64_t>(get_server_time() / 1000000));
    if (same_day(days.today, date)) return {};
    if (same_day(days.yesterday, date))
        return UiLib::CLanguageUI::GetString(L"frame_chat", L"chat_content_time_yesterday").str();
    if (same_day(days.before, date))
        return UiLib::CLanguageUI::GetString(L"frame_chat", L"chat_content_time_beforeyesterday").str();
    if (days.today && days.today->tm_year == date.tm_year) return formatted(date, L"%m/%d");
    return formatted(date, L"%Y/%m/%d");
}

std::wstring new_msg_id() {
    if (!services().im) return {};
    kx::istr* id = nullptr;
    services().im->CreateUUID(&id);
    if (!id) return {};
    // The text is copied before release() gives up the reference that CreateUUID handed over.
    std::wstring text = id->c_str();
    id->release();
    return text;
}

std::wstring session_type_name(int32_t chat_type) {
    switch (chat_type) {
        case e_single_chat:
            return L"e_single_chat";
        case e_ent_chat:
            return L"e_ent_chat";
        case e_tribe_chat:
            return L"e_tribe_chat";
        case e_d2d_chat:
            return L"e_d2d_chat";
        case e_sys_msg:
            return L"e_sys_msg";
        case e_busi_notice:
            return L"e_busi_notice";
        case e_chat_type_end:
            return L"e_chat_type_end";
        default:
            return L"unknown";
    }
}

// Presence 3 is visible to the user alone and presence 4 to nobody; any other value is visible to
// all.
bool is_status_visible(const std::wstring& user_id, int32_t presence) {
    if (presence == 3) return user_id == get_my_id();
    return presence != 4;
}

std::wstring status_icon_path(const std::wstring& user_id, int32_t presence, int32_t client_type,
                              int32_t size) {
    // An empty path means no icon. Client type 1 picks the picture by presence, types 2 and 4 by
    // the client alone: type 1 with presence 2 and size 1 gives public/status/11x14/leave.png.
    if (!is_status_visible(user_id, presence) || (size != 0 && size != 1)) return {};
    std::wstring name;
    if (client_type == 1) {
        if (presence == 1) name = L"busy";
        if (presence == 2) name = L"leave";
        if (presence == 3) name = L"hide";
    } else if (client_type == 2) {
        name = L"ios";
    } else if (client_type == 4) {
        name = L"android";
    }
    if (name.empty()) return {};
    return std::wstring(size == 0 ? L"public/status/9x11/" : L"public/status/11x14/") + name + L".png";
}

std::string to_narrow(const std::wstring& text) {
    return kx::utility::wide_to_utf8(text);
}

std::wstring to_wide(const std::string& text) {
    return kx::utility::utf8_to_wide(text);
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends `text` as a JSON string.
void append_json_string(std::wstring& out, const wchar_t* text) {
    out += L'"';
    for (const wchar_t* c = text ? text : L""; *c; ++c) {
        switch (*c) {
            case L'"':
                out += L"\\\"";
                break;
            case L'\\':
                out += L"\\\\";
                break;
            case L'\n':
                out += L"\\n";
                break;
            case L'\r':
                out += L"\\r";
                break;
            case L'\t':
                out += L"\\t";
                break;
            default:
                if (*c < 0x20) {
                    wchar_t escaped[8];
                    swprintf(escaped, 8, L"\\u%04x", static_cast<unsigned>(*c));
                    out += escaped;
                } else {
                    out += *c;
                }
        }
    }
    out += L'"';
}

}  // namespace

// Decodes percent escapes into bytes first and reads them as UTF-8 afterwards, because one
// character may span several escapes: %E4%BD%A0 is a single character. A broken escape such as %4
// or %zz stays as written, and a plus sign is not turned into a space.
std::optional<std::wstring> url_decode(const std::wstring& text) {
    if (text.find(L'%') == std::wstring::npos) return text;
    const std::string utf8 = to_narrow(text);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(utf8.size()));
    for (size_t i = 0; i < utf8.size(); ++i) {
        const bool escape = utf8[i] == '%' && i + 2 < utf8.size();
        const int high = escape ? hex_value(utf8[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(utf8[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            // Skips the two hex digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            bytes += utf8[i];
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    // Invalid UTF-8 gives no result, and neither does a decoded NUL, which would cut the text
    // short wherever it is used as a C string.
    if (decoder.hasError() || decoded.contains(QChar(u'\0'))) return std::nullopt;
    return decoded.toStdWString();
}

// A null map gives []. One user gives [{"id":"7","name":"Ann"}]. The walk uses the map's own
// cursor and leaves it at the end.
std::wstring make_users_json(kx::istr2str_map* users) {
    std::wstring out = L"[";
    if (users) {
        bool first = true;
        for (users->move_first(); !users->is_end(); users->move_next()) {
            if (!first) out += L',';
            first = false;
            out += L"{\"id\":";
            append_json_string(out, users->key());
            out += L",\"name\":";
            append_json_string(out, users->value());
            out += L'}';
        }
    }
    return out + L"]";
}

}  // namespace qel::talkpane
