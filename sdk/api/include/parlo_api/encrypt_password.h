#pragma once

#include <string>

namespace parlo::service {

// How the user service wants a password: AES-128-CBC (PKCS#7) of the password's UTF-8 bytes,
// under the key's first 16 bytes filled up with '0', the same 16 bytes serving as the IV, as
// upper-case hex digits. This is the service's protocol (a key doubling as IV, no MAC), kept
// byte-exact; the plain password is never logged. Empty when the encryption fails.
std::string encryptPassword(std::string key, const std::string& password);
std::string encryptPassword(const std::wstring& key, const std::wstring& password);

}  // namespace parlo::service
