#pragma once

#include <cstdint>
#include <optional>
#include <string>

// url_config.dat: UTF-8 INI text with every byte combined with one byte by exclusive or. The
// byte hides the text from a casual look and protects nothing; it is the setting
// "url_config_mask" of the installed data/service_keys.ini, so the program builds none in.
namespace statebank {

inline constexpr uint64_t url_config_max_bytes = 104857600;

// The mask byte of the installed settings; nothing when the setting is missing or not a number
// from 0 to 255.
std::optional<uint8_t> url_config_mask();

// Replaces `path` with the masked text through a temporary file in its folder and a rename, so
// a failed write leaves the old file as it was.
bool write_url_config(const std::wstring& path, const std::wstring& text, uint8_t mask);

// The unmasked text of `path` up to its first zero byte; nothing when the file cannot be read
// or is above url_config_max_bytes.
std::optional<std::wstring> read_url_config(const std::wstring& path, uint8_t mask);

}  // namespace statebank
