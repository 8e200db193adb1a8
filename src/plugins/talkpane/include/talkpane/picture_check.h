#pragma once

#include <string>

namespace qel::talkpane {

// Whether the file is a picture the toolkit can show: read with a bound on its pixel count, so
// a hostile header cannot make the check allocate without limit.
bool is_picture_file(const std::wstring& path);

}  // namespace qel::talkpane
