#pragma once

#include <cstdint>
#include <string>

// Numbers as the stores keep them in text columns, independent of the process locale.
namespace recstore {

// Leading blanks and a sign accepted, stopping at the first other character; 0 when no digit
// comes first.
int32_t text_to_int(const std::wstring& text);
int64_t text_to_int64(const std::wstring& text);
double text_to_double(const std::wstring& text);

// A double as a classic-locale stream writes it by default (six significant digits).
std::wstring double_to_text(double value);

}  // namespace recstore
