#pragma once

#include <cstdint>

#include "file_codec.h"
#include "page_buffer.h"

namespace cipherdb {

// The rollback journal. SQLite writes and reads each record as three calls: the page number
// (4 bytes, big-endian), the page image, a checksum (4 bytes); headers are left alone. The
// page image is encrypted under its page number, and since SQLite's checksum samples bytes of
// the page, it is shifted between plaintext and ciphertext on the way, so that a journal
// written by either side (this VFS or SQLCipher, which sums the ciphertext) rolls back on both.
class JournalFile final : public FileCodec {
public:
    JournalFile(sqlite3_file* file, std::shared_ptr<DatabaseKey> key);

    int read(void* buffer, int amount, sqlite3_int64 offset) override;
    int write(const void* buffer, int amount, sqlite3_int64 offset) override;

private:
    enum class Next { Anything, PageImage, Checksum };

    // A 4-byte call: the checksum that ends the current record, else the page number of a new one.
    bool isChecksum(int amount, sqlite3_int64 offset) const;
    bool isPageImage(int amount, sqlite3_int64 offset) const;
    void expectPageImage(const std::uint8_t* pageNumber, sqlite3_int64 offset);
    int readPageImage(std::uint8_t* out, sqlite3_int64 offset);
    int readNonce(sqlite3_int64 headerOffset);

    Next next_ = Next::Anything;
    sqlite3_int64 expectedOffset_ = 0;
    std::uint32_t pageNumber_ = 0;
    // What to add to SQLite's checksum to get the stored one.
    std::uint32_t checksumShift_ = 0;
    // The checksum nonce of the journal header read last, and whether the record being read failed
    // its HMAC: its checksum is then made one that cannot match.
    std::uint32_t nonce_ = 0;
    bool tornRecord_ = false;
    std::uint32_t tornChecksum_ = 0;
    PageBuffer stored_;
};

}  // namespace cipherdb
