#pragma once

#include <cstdint>
#include <string>

namespace qel::browser {

// The service address of a web-configuration key, its macros filled; empty when not configured.
std::wstring configured_url(const wchar_t* key);
// `url` with the user's macros ("#TOKEN", "#SID", "#UID", "#CLIENTINFO") filled when both it and
// the filled address are addresses of a service host; any other as given.
std::wstring macro_filled_url(const std::wstring& url);
// An http or https address (the only ones a page may have opened in a client tab or outside).
bool is_web_address(const std::wstring& url);
// Hands an http or https address to the desktop's browser (`xdg-open`, an argument vector);
// false for any other scheme or when nothing started.
bool open_on_desktop(const std::wstring& url);
// A page address as the tabbed window loads it: only an address of a service host that stays one
// once filled gets the user's macros ("#TOKEN", "#SID", "#UID", "#CLIENTINFO") and "#ENTERID"
// (`ent_id`, -1 the current enterprise); any other loads as given.
std::wstring filled_page_url(const std::wstring& url, int64_t ent_id);
// An address as a log line may hold it: without its query and fragment (a filled address
// carries the user's token).
std::wstring loggable_url(const std::wstring& url);
// `text` as a query value: its UTF-8 bytes percent-encoded except letters, digits and
// "-_.!~*'()", a space as "+".
std::wstring query_encoded(const std::wstring& text);

}  // namespace qel::browser
