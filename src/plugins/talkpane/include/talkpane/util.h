#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "interface/containers.h"

// Answers every part of the plug-in needs, read from the global data or the bridge when asked.
namespace qel::talkpane {

// A number in decimal digits ("%lld"), written without the C library's formatting: ids are
// written for every packet and row.
std::wstring decimal_text(int64_t value);
// The signed-in user's number ("%d"), read under the user manager's lock; "0" without one.
std::wstring get_my_id();
// The bridge's current time in microseconds; 0 (and logged) without the message facade.
uint64_t get_server_time();
// A message time in seconds, microseconds or milliseconds brought to seconds: divided by 10 while
// it is greater than 9999999999.
uint64_t normalize_message_time(uint64_t time);
// The message's date relative to the bridge's today (local time): empty for today, the texts of
// yesterday and the day before, "%m/%d" within this year, else "%Y/%m/%d".
std::wstring GetDateText(uint64_t time);
// The same for a local date already converted.
std::wstring GetDateText(const std::tm& date);
// A fresh message id from the bridge; empty without the message facade.
std::wstring new_msg_id();

// The name of an echat_type value; "unknown" for values without one.
std::wstring session_type_name(int32_t chat_type);

// Presence: hidden (3) shows only for the signed-in user's own id, offline (4) never.
bool is_status_visible(const std::wstring& user_id, int32_t presence);
// The skin path of a presence icon (size 0 small, 1 large) for a presence value and client type
// (1 desktop, 2 iOS, 4 Android); empty when none applies.
std::wstring status_icon_path(const std::wstring& user_id, int32_t presence, int32_t client_type,
                              int32_t size);

// A text handed over the plug-in's C-style interface; a null pointer is the empty text.
inline std::wstring text_or_empty(const wchar_t* text) {
    return text ? text : L"";
}

std::string to_narrow(const std::wstring& text);
std::wstring to_wide(const std::string& text);
// Each "%" followed by two hexadecimal digits becomes that byte, every other character (a lone
// "%" and a "%" before non-hexadecimal digits included) its UTF-8 bytes, and the bytes are read
// as UTF-8. None when they are no UTF-8 (nothing is guessed) or hold a NUL.
std::optional<std::wstring> url_decode(const std::wstring& text);
// A compact JSON array of {"id": key, "name": value} in the map's order; "[]" for an empty map.
std::wstring make_users_json(kx::istr2str_map* users);

}  // namespace qel::talkpane
