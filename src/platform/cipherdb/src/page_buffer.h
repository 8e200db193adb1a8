#pragma once

#include <cstdint>
#include <openssl/crypto.h>

#include "cipherdb/cipherdb.h"

namespace cipherdb {

// The bytes of one page, wiped when released: a decrypted page is as secret as the key.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer() { OPENSSL_cleanse(bytes_, sizeof bytes_); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    std::uint8_t* data() { return bytes_; }

private:
    std::uint8_t bytes_[kPageSize] = {};
};

}  // namespace cipherdb
