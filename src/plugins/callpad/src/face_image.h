#pragma once

#include <string>

namespace qel::callpad {

// The toolkit's image text of a picture file: "file='<file>' " and `attributes`. A file name
// holding a quote is quoted with the other kind, so it cannot add attributes of its own; one
// holding both kinds, or an empty one, gives `fallback`'s image instead.
std::wstring face_image_text(const std::wstring& file, const std::wstring& fallback,
                             const std::wstring& attributes = L"zoomalg='bilinear'");

}  // namespace qel::callpad
