/*
 * Maps a dial-pad key to its sound file and plays that file from the program folder without
 * waiting for it to end.
 */
#include "call_tones.h"

#include <sys/stat.h>

#include "framework/text.h"
#include "winport/sound.h"

namespace qel::callpad {

std::wstring key_tone_file(const std::wstring& key) {
    if (key.size() != 1) return {};
    const wchar_t c = key[0];
    // The digit's value is its distance from '0', so "7" gives "sound/dial7.wav"; star and hash
    // take the next numbers, 10 and 11.
    if (c >= L'0' && c <= L'9') return L"sound/dial" + std::to_wstring(c - L'0') + L".wav";
    if (c == L'*') return L"sound/dial10.wav";
    if (c == L'#') return L"sound/dial11.wav";
    return {};
}

bool play_key_tone(const std::wstring& program_folder, const std::wstring& key) {
    const std::wstring file = key_tone_file(key);
    if (file.empty()) return false;
    std::wstring path = program_folder;
    if (!path.empty() && path.back() != L'/') path += L'/';
    path += file;
    struct stat info {};
    if (::stat(kx::utility::wide_to_ansi(path.c_str()).c_str(), &info) != 0) return false;
    return winport::PlaySoundW(path.c_str(), nullptr, winport::SND_FILENAME | winport::SND_ASYNC);
}

}  // namespace qel::callpad
