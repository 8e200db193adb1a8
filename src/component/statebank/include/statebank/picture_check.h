#pragma once

#include <string>

namespace statebank {

// Whether the file decodes as a picture (PNG, JPEG, GIF, BMP and the other formats the image
// library reads); false for a missing, unreadable or damaged file.
bool is_readable_picture(const std::wstring& path);

}  // namespace statebank
