#pragma once

#include <array>
#include <string>

namespace qel::kx::utility {

// The four numbers of a version text "a.b.c.d"; parts that cannot be read count as 0.
using version_parts = std::array<unsigned short, 4>;
version_parts parse_version(const std::wstring& text);

// `lower` comes before `higher`, part by part as numbers (9.0.9 before 9.0.10).
bool version_below(const std::wstring& lower, const std::wstring& higher);

}  // namespace qel::kx::utility
