#pragma once

#include <functional>
#include <string>

namespace qel::talkpane {

// A file name shortened to `available` pixels as measured by `width_of`: a name that fits stays
// whole; a wider one gets "..." six characters before its end and loses the characters just
// before the "..." until it fits within `available` - 4. Cutting stops when nothing is left
// before the "...", so a space narrower than "..." still ends. `available` 0 means unknown:
// the name is unchanged.
std::wstring elide_file_name(const std::wstring& name, int available,
                             const std::function<int(const std::wstring&)>& width_of);

}  // namespace qel::talkpane
