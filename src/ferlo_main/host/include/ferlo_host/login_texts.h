#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ferlo {

// Looks a text up by language section and key.
using text_lookup = std::function<std::wstring(const wchar_t* section, const wchar_t* key)>;

// What the login window's error panel shows for an error code and its detail.
struct login_error_view {
    std::wstring text;
    // The password form: the get-password button may show.
    bool password_form = false;
};
login_error_view login_error_text(int32_t code, int32_t detail, const text_lookup& lookup);

// The account page's line for a failed login result of this window: nothing for a cancelled
// login (2800), the service's message for its own codes (below 7000), else the network text.
std::wstring login_failure_text(int32_t code, const std::wstring& service_message, const text_lookup& lookup);

// A language text with its first "%ls" or "%s" replaced by `value`, and one with its first "%d"
// replaced by `number`; the language text is never used as a format.
std::wstring fill_text(const std::wstring& pattern, const std::wstring& value);
std::wstring fill_number(const std::wstring& pattern, int number);

// The forced-logout notice's text for a code and device kind.
std::wstring forceout_notice_text(int32_t code, int32_t device, const text_lookup& lookup);

}  // namespace ferlo
