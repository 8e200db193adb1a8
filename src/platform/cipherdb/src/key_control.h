#pragma once

namespace cipherdb {

// The file-control operation through which `key` hands the passphrase to the database file, so
// the key never passes through SQL text.
inline constexpr int kKeyFileControl = 0x43444b01;

class DerivedKey;

// `derived` (may be null) is taken by the file, which then sets it to null.
struct KeyArgument {
    const void* key;
    int length;
    DerivedKey* derived;
};

}  // namespace cipherdb
