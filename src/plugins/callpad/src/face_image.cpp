#include "face_image.h"

namespace qel::callpad {

std::wstring face_image_text(const std::wstring& file, const std::wstring& fallback, const std::wstring& attributes) {
    const bool single = file.find(L'\'') != std::wstring::npos;
    const bool dbl = file.find(L'"') != std::wstring::npos;
    if (file.empty() || (single && dbl)) return L"file='" + fallback + L"' " + attributes;
    const wchar_t quote = single ? L'"' : L'\'';
    return L"file=" + std::wstring(1, quote) + file + quote + L" " + attributes;
}

}  // namespace qel::callpad
