#pragma once

#include <string>

namespace qel::callpad {

// The key tone of a dial-pad key ("0" to "9", "*", "#"), a file under the program folder's
// "sound/", or empty for any other key.
std::wstring key_tone_file(const std::wstring& key);
// Plays the key tone of `key` from `program_folder` ("/" separated) when its file exists; any
// other key, or a missing file, plays nothing. False when nothing was played.
bool play_key_tone(const std::wstring& program_folder, const std::wstring& key);

}  // namespace qel::callpad
