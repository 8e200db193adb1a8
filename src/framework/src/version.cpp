#include "framework/version.h"

#include <cwchar>

namespace qel::kx::utility {

version_parts parse_version(const std::wstring& text) {
    version_parts parts{};
    std::swscanf(text.c_str(), L"%hu.%hu.%hu.%hu", &parts[0], &parts[1], &parts[2], &parts[3]);
    return parts;
}

bool version_below(const std::wstring& lower, const std::wstring& higher) {
    return parse_version(lower) < parse_version(higher);
}

}  // namespace qel::kx::utility
