#pragma once

#include <cstddef>
#include <string>

#include "parlo_core/utf16.h"

namespace parlo::sqlite::detail {

// SQLite's "16" interfaces speak UTF-16; wide text here is UTF-32. Unpaired surrogates and
// values outside Unicode become U+FFFD.
using common::utf16::toUtf16;
std::wstring fromUtf16(const void* text, std::size_t bytes);

}  // namespace parlo::sqlite::detail
