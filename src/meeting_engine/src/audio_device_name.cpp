/*
 * Finds a device by name, comparing at most 31 characters without regard to ASCII case; the first
 * match wins.
 */
#include "meeting_engine/audio_device_name.h"

namespace qelconf {
namespace {

constexpr int compared_characters = 31;

wchar_t fold(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

bool audio_device_name_matches(const wchar_t* wanted, const wchar_t* device) {
    for (int i = 0; i < compared_characters; ++i) {
        if (fold(wanted[i]) != fold(device[i])) return false;
        // Both names end here, since the characters were equal; going on would read past the
        // terminators.
        if (wanted[i] == L'\0') return true;
    }
    return true;
}

int find_audio_device(const wchar_t* wanted, const std::vector<std::wstring>& devices) {
    // Refuses an empty name or one that starts with a space or control character.
    if (wanted == nullptr || static_cast<unsigned>(wanted[0]) <= 32) return -1;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (audio_device_name_matches(wanted, devices[i].c_str())) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace qelconf
