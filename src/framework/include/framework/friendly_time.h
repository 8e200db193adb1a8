#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qel::kx::utility {

// Looks up a language string by group and key; an absent string is empty.
using language_lookup = std::function<std::wstring(const wchar_t* group, const wchar_t* key)>;

// The short text of a list time label: `time` (seconds since 1970) in local time compared with
// the local time now (winport's clock): the clock time for today or later, "yesterday" and
// "before_yesterday" from the language group "common", else a dated form.
std::wstring format_friendly_time(int64_t time, const language_lookup& language);

}  // namespace qel::kx::utility
