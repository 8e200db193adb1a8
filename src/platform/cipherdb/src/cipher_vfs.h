#pragma once

namespace cipherdb {

inline constexpr char kVfsName[] = "cipherdb";

// Registers the encrypting VFS (once, not as the default) over the default VFS; returns the
// SQLite result code of the registration.
int registerVfs();

}  // namespace cipherdb
