#pragma once

#include <string>

namespace qel::homeview {

// The language file's text of `key` in `group`.
std::wstring language_text(const wchar_t* group, const wchar_t* key);

// The language file's format with its first "%s" replaced by `argument`: a translation never
// reaches a printf-style formatter, so it cannot make one read arguments that are not there.
std::wstring fill_format(std::wstring format, const std::wstring& argument);

}  // namespace qel::homeview
