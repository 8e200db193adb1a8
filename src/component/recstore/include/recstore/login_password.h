#pragma once

#include <optional>
#include <string>

namespace recstore {

// Saved login passwords never lie in the table in the clear. The stored form is the marker
// "qelgcm1:" and the Base64 of a random 12-byte nonce, the AES-256-GCM ciphertext of the
// password's UTF-8 bytes and the 16-byte tag, under a random key of the local user kept 0600
// by winport ("recstore-login.key").

// The stored form of `password`; an empty password stays empty. Nothing when the key cannot be
// had or the cipher fails: the caller then must not store the password.
std::optional<std::wstring> protect_password(const std::wstring& password);

// The password of a stored value: a value without the marker (stored in the clear by an older
// writer) passes through unaltered; a marked value that does not open under this user's key
// gives the empty text.
std::wstring reveal_password(const std::wstring& stored);

}  // namespace recstore
