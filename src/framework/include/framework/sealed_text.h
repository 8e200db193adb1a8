#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qel::kx::utility {

// Texts that only this user's local files keep, never in the clear: the marker "qelgcm1:" and
// the Base64 of a random 12-byte nonce, the AES-256-GCM ciphertext of the text's UTF-8 bytes and
// the 16-byte tag, under the random key of the local user winport keeps 0600 as `key_name`.

// The stored form of `text`; an empty text stays empty. Nothing when the key cannot be had or
// the cipher fails: the caller then must not store the text.
std::optional<std::wstring> seal_text(std::string_view key_name, const std::wstring& text);

// The text of a stored value: a value without the marker (stored in the clear by an older
// writer) passes through unaltered; a marked value that does not open under this user's key
// gives the empty text.
std::wstring open_sealed_text(std::string_view key_name, const std::wstring& stored);

}  // namespace qel::kx::utility
