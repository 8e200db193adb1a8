#pragma once

#include <string>
#include <string_view>

namespace winport::detail {

// Wide text is UTF-32 here; files and system calls speak UTF-8. Neither direction throws:
// a bad byte sequence or an invalid code point becomes U+FFFD.
std::string to_utf8(std::wstring_view text);
std::wstring from_utf8(std::string_view text);

// ASCII-only case folding, enough for the names Windows compares without case.
std::wstring ascii_lower(std::wstring_view text);

}  // namespace winport::detail
