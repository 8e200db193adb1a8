#pragma once

#include <string>

namespace winport::detail {

// Appends `c` to `out` in UTF-8; an invalid code point becomes U+FFFD.
void append_utf8(std::string& out, char32_t c);

}  // namespace winport::detail
