#pragma once

#include <cstddef>
#include <string>

namespace parlo::sqlite::detail {

// SQLite's "16" interfaces speak UTF-16; wide text here is UTF-32. Unpaired surrogates and
// values outside Unicode become U+FFFD.
std::u16string toUtf16(const wchar_t* text);
std::wstring fromUtf16(const void* text, std::size_t bytes);

}  // namespace parlo::sqlite::detail
