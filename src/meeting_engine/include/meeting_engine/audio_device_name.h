#pragma once

#include <string>
#include <vector>

namespace qelconf {

// Device names compare over at most 31 characters with only A-Z folded to lower case (the length
// sound devices have always reported their names in).
bool audio_device_name_matches(const wchar_t* wanted, const wchar_t* device);

// Index of the first device whose name matches; -1 when none does or the name is null or starts
// with a control character or space.
int find_audio_device(const wchar_t* wanted, const std::vector<std::wstring>& devices);

}  // namespace qelconf
