#pragma once

#include <cstdint>
#include <vector>

#include "file_codec.h"

namespace cipherdb {

// The database file: whole pages are encrypted on write and checked and decrypted on read.
class MainFile final : public FileCodec {
public:
    explicit MainFile(sqlite3_file* file);

    int read(void* buffer, int amount, sqlite3_int64 offset) override;
    int write(const void* buffer, int amount, sqlite3_int64 offset) override;
    int fileControl(int op, void* argument) override;

private:
    int readPage(std::uint32_t pageNumber, std::uint8_t* out);
    int pragma(char** arguments);

    std::vector<std::uint8_t> stored_;
    std::vector<std::uint8_t> plain_;
};

}  // namespace cipherdb
