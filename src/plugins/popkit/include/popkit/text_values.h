#pragma once

#include <cstdint>
#include <cwchar>
#include <string>

#include "interface/istr.h"

namespace qel::popkit {

// The text of a record's field (empty for none).
inline std::wstring text_of(kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

// An id given as decimal text (0 for none).
inline uint32_t decimal(const wchar_t* text) {
    return text ? static_cast<uint32_t>(std::wcstoul(text, nullptr, 10)) : 0;
}

}  // namespace qel::popkit
