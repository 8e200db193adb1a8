#pragma once

#include <cstdint>

#include "file_codec.h"
#include "page_buffer.h"
#include "plain_page_cache.h"
#include "read_ahead.h"

namespace cipherdb {

// The database file: whole pages are encrypted on write and checked and decrypted on read.
class MainFile final : public FileCodec {
public:
    explicit MainFile(sqlite3_file* file);

    int read(void* buffer, int amount, sqlite3_int64 offset) override;
    int write(const void* buffer, int amount, sqlite3_int64 offset) override;
    int fileControl(int op, void* argument) override;
    void lockChanged(int level) override;

private:
    // `reserve`, when given, gets the reserved bytes the page was stored with.
    int readPage(std::uint32_t pageNumber, std::uint8_t* page, std::uint8_t* reserve = nullptr);
    bool partialPageUnchanged(std::uint32_t pageNumber);
    // Reads the page asked for (as stored, into `page`) with the ones behind it when it follows the
    // one read before; false when it does not or they cannot be read together.
    bool readRun(std::uint32_t pageNumber, std::uint8_t* page);
    int pragma(char** arguments);

    // A page as it goes to the disk.
    PageBuffer stored_;
    PageBuffer plain_;
    // Pages decrypted before, spared a second check and decryption while unchanged on disk.
    PlainPageCache decrypted_;
    ReadAhead readAhead_;
    // The page read last as a whole (0: none), to see runs of consecutive pages.
    std::uint32_t lastPage_ = 0;
    int lockLevel_ = SQLITE_LOCK_NONE;
    // The file's size as read under the current lock (-1: not read). Only this connection may
    // change it meanwhile: its writes forget it; after a truncation it is too large, and a run
    // read past the end then fails and is read page by page.
    sqlite3_int64 size_ = -1;
    // The page plain_ holds for partial reads (0: none) and the reserved bytes it was stored with.
    std::uint32_t partialPage_ = 0;
    std::uint8_t partialReserve_[kReservedBytes] = {};
    // What this file did with the whole pages SQLite asked for, since `take_page_counts` last read it.
    PageCounts counts_;
    // Set by "PRAGMA locking_mode": SQLite then keeps a WAL index in memory and could turn WAL on.
    bool exclusiveLocking_ = false;
};

}  // namespace cipherdb
