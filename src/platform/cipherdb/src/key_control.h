#pragma once

namespace cipherdb {

// The file-control operation through which `key` hands the passphrase to the database file, so
// the key never passes through SQL text.
inline constexpr int kKeyFileControl = 0x43444b01;

// The file-control operation through which `take_page_counts` reads the database file's counts.
inline constexpr int kPageCountsFileControl = 0x43444b02;

struct KeyArgument {
    const void* key;
    int length;
};

}  // namespace cipherdb
