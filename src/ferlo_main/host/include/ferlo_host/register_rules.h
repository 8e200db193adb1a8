#pragma once

#include <string>

namespace ferlo {

// What a new password breaks: each rule's hint is marked on its own.
struct password_check {
    bool length = false;     // fewer than 6 or more than 16 characters
    bool space = false;      // holds a blank (U+0020)
    bool character = false;  // holds a character above 127
    // 0 valid; otherwise the number of the last rule that failed (1 length, 2 space, 3 character).
    int result() const { return character ? 3 : space ? 2 : length ? 1 : 0; }
};
password_check check_password(const std::wstring& password);

// A user name of 1 to 20 characters.
bool is_name_valid(const std::wstring& name);

// An eleven-character mobile number grouped 3-4-4 with hyphens ("138-1234-5678"); any other
// text unchanged.
std::wstring grouped_mobile(const std::wstring& mobile);

}  // namespace ferlo
