#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "page_cipher.h"

namespace cipherdb {

// A page cipher derived ahead of an open, with the passphrase it was derived from.
class DerivedKey {
public:
    DerivedKey(const std::uint8_t* passphrase, std::size_t length, std::unique_ptr<PageCipher> cipher);
    ~DerivedKey();
    DerivedKey(const DerivedKey&) = delete;
    DerivedKey& operator=(const DerivedKey&) = delete;

    // The cipher, when it was derived from `passphrase` and `salt`; null otherwise. Taken once.
    std::unique_ptr<PageCipher> take(const std::vector<std::uint8_t>& passphrase, const std::uint8_t* salt);

private:
    std::vector<std::uint8_t> passphrase_;
    std::unique_ptr<PageCipher> cipher_;
};

}  // namespace cipherdb
