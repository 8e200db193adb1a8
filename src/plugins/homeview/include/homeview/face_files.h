#pragma once

#include <cstdint>
#include <string>

namespace qel::homeview {

// The local face picture of a user: the cached record's face reference and sex (an empty
// reference and sex 1 when the user is not cached, who is then asked for), through the global
// data's face look-up. Empty without the global data.
std::wstring user_face_file(uint32_t user_id);

// A face picture as the pages draw it: the global data names its default pictures relative to
// the install tree's data folder ("sys_face/1_a.png"), which the toolkit's resource folders do not
// hold, so such a name gets that folder in front; absolute paths and the toolkit's own resources
// stay as they are.
std::wstring face_image_file(const std::wstring& file);

// A name's pinyin spelling through the global data's search ("ilocal_search"), empty without it.
std::wstring pinyin_spelling(const std::wstring& name);

}  // namespace qel::homeview
