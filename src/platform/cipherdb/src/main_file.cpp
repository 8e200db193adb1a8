#include "main_file.h"

#include <cstring>
#include <utility>

#include "cipherdb/cipherdb.h"
#include "key_control.h"

namespace cipherdb {
namespace {

// What SQLite reads of the header before the key is known: it fixes the page size and the
// reserved bytes of every page, also for a database created now.
void writeOpeningHeader(std::uint8_t* page) {
    std::memset(page, 0, kPageSize);
    std::memcpy(page, "SQLite format 3", 16);
    page[16] = kPageSize >> 8;
    page[17] = (kPageSize >> 16) & 0xff;
    page[18] = 1;  // rollback journal for writing and reading
    page[19] = 1;
    page[20] = kReservedBytes;
    page[21] = 64;  // payload fractions SQLite requires
    page[22] = 32;
    page[23] = 32;
}

// Whether a pragma's value asks for the one page size there is: decimal digits only, so that
// no other spelling (hexadecimal, a sign) slips through as something SQLite reads differently.
bool isPageSize(const char* value) {
    if (*value == '\0' || std::strspn(value, "0123456789") != std::strlen(value)) return false;
    while (*value == '0' && value[1] != '\0') ++value;
    return std::strcmp(value, "4096") == 0;
}

std::uint32_t pageNumberAt(sqlite3_int64 offset) {
    return static_cast<std::uint32_t>(offset / kPageSize) + 1;
}

}  // namespace

MainFile::MainFile(sqlite3_file* file) : FileCodec(file, std::make_shared<DatabaseKey>(file)) {}

// The page is read into `page` (SQLite's own buffer on a whole-page read), checked and decrypted
// in place: a cold read costs one read, one MAC and one decryption, nothing copied.
int MainFile::readPage(std::uint32_t pageNumber, std::uint8_t* page, std::uint8_t* reserve) {
    const sqlite3_int64 offset = static_cast<sqlite3_int64>(pageNumber - 1) * kPageSize;
    int rc = SQLITE_OK;
    if (reserve != nullptr) {
        rc = readFile(page, kPageSize, offset);
    } else {
        const bool follows = pageNumber == lastPage_ + 1;
        lastPage_ = pageNumber;
        if (!readAhead_.take(pageNumber, page) && !(follows && readRun(pageNumber, page)))
            rc = readFile(page, kPageSize, offset);
    }
    PageCipher* cipher = nullptr;
    if (rc == SQLITE_OK) rc = pageNumber == 1 ? key_->cipherForSalt(page, &cipher) : key_->cipher(&cipher);
    if (rc != SQLITE_OK) {
        std::memset(page, 0, kPageSize);
        return rc;
    }
    std::uint8_t stored[kReservedBytes];
    std::memcpy(stored, page + kPageSize - kReservedBytes, kReservedBytes);
    if (reserve) std::memcpy(reserve, stored, kReservedBytes);
    if (decrypted_.take(pageNumber, page, page)) {
        ++counts_.copied;
        return SQLITE_OK;
    }
    ++counts_.decrypted;
    if (!cipher->decrypt(pageNumber, page, page)) return SQLITE_NOTADB;
    key_->confirm();
    if (PlainPageCache::interior(pageNumber, page)) decrypted_.keep(pageNumber, stored, page);
    return SQLITE_OK;
}

// A scan asks for the leaves of a tree one after the other, mostly lying in consecutive pages.
// Only while the shared lock is held: pages read before it was taken may have been rewritten. Page 2
// after page 1 is what SQLite reads whenever it looks at the schema anew, seldom a scan's start.
bool MainFile::readRun(std::uint32_t pageNumber, std::uint8_t* page) {
    if (pageNumber < 3 || lockLevel_ < SQLITE_LOCK_SHARED ||
        (size_ < 0 && file_->pMethods->xFileSize(file_, &size_) != SQLITE_OK)) {
        size_ = -1;
        return false;
    }
    const sqlite3_int64 offset = static_cast<sqlite3_int64>(pageNumber - 1) * kPageSize;
    const sqlite3_int64 left = (size_ - offset) / kPageSize;
    const int count = static_cast<int>(left < ReadAhead::kPages ? left : ReadAhead::kPages);
    if (count < 2 || readFile(readAhead_.stored(), count * kPageSize, offset) != SQLITE_OK) return false;
    std::memcpy(page, readAhead_.stored(), kPageSize);
    readAhead_.keep(pageNumber, count);
    return true;
}

int MainFile::read(void* buffer, int amount, sqlite3_int64 offset) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    const sqlite3_int64 inPage = offset % kPageSize;
    if (amount == kPageSize && inPage == 0) return readPage(pageNumberAt(offset), out);
    if (amount <= 0 || inPage + amount > kPageSize) return SQLITE_IOERR_READ;
    // Header fields: taken from the decrypted page that holds them.
    int rc = SQLITE_OK;
    const std::uint32_t pageNumber = pageNumberAt(offset);
    if (offset < kPageSize && !key_->hasPassphrase()) {
        writeOpeningHeader(plain_.data());
        partialPage_ = 0;
    } else if (!partialPageUnchanged(pageNumber)) {
        rc = readPage(pageNumber, plain_.data(), partialReserve_);
        partialPage_ = rc == SQLITE_OK ? pageNumber : 0;
    }
    std::memcpy(out, plain_.data() + inPage, amount);
    return rc;
}

// Every write gives a page a fresh random IV in its reserved bytes, so the same reserved bytes on
// disk mean the page decrypted last is still the one stored. SQLite reads 16 header bytes at the
// start of every transaction to see whether its cache is still valid; this spares those reads the
// whole page's check and decryption.
bool MainFile::partialPageUnchanged(std::uint32_t pageNumber) {
    if (partialPage_ != pageNumber) return false;
    std::uint8_t reserve[kReservedBytes];
    const sqlite3_int64 reserveOffset = static_cast<sqlite3_int64>(pageNumber) * kPageSize - kReservedBytes;
    return readFile(reserve, kReservedBytes, reserveOffset) == SQLITE_OK &&
           std::memcmp(reserve, partialReserve_, kReservedBytes) == 0;
}

int MainFile::write(const void* buffer, int amount, sqlite3_int64 offset) {
    if (amount != kPageSize || offset % kPageSize != 0) return SQLITE_IOERR_WRITE;
    PageCipher* cipher = nullptr;
    int rc = key_->cipher(&cipher);
    if (rc != SQLITE_OK) return rc;
    const std::uint32_t pageNumber = pageNumberAt(offset);
    if (pageNumber == partialPage_) partialPage_ = 0;
    decrypted_.forget(pageNumber);
    readAhead_.forget();
    size_ = -1;
    if (!cipher->encrypt(pageNumber, static_cast<const std::uint8_t*>(buffer), stored_.data()))
        return SQLITE_IOERR_WRITE;
    return writeFile(stored_.data(), kPageSize, offset);
}

// Pragmas that would make SQLite write pages the cipher cannot carry are refused here, before
// SQLite acts on them: another page size (it takes effect with VACUUM and ruins the file) and WAL
// (its file would hold plain pages).
int MainFile::pragma(char** arguments) {
    const char* name = arguments[1];
    const char* value = arguments[2];
    const bool cipherPageSize = sqlite3_stricmp(name, "cipher_page_size") == 0;
    if (cipherPageSize && value == nullptr) {
        arguments[0] = sqlite3_mprintf("%d", kPageSize);
        return SQLITE_OK;
    }
    if ((cipherPageSize || sqlite3_stricmp(name, "page_size") == 0) && value != nullptr) {
        if (!isPageSize(value)) {
            arguments[0] = sqlite3_mprintf("%s is fixed at %d", name, kPageSize);
            return SQLITE_ERROR;
        }
        if (cipherPageSize) return SQLITE_OK;
    }
    if (sqlite3_stricmp(name, "locking_mode") == 0 && value != nullptr)
        exclusiveLocking_ = sqlite3_stricmp(value, "exclusive") == 0;
    if (exclusiveLocking_ && sqlite3_stricmp(name, "journal_mode") == 0 && value != nullptr &&
        sqlite3_stricmp(value, "wal") == 0) {
        arguments[0] = sqlite3_mprintf("journal_mode WAL is not available for encrypted databases");
        return SQLITE_ERROR;
    }
    return FileCodec::fileControl(SQLITE_FCNTL_PRAGMA, arguments);
}

void MainFile::lockChanged(int level) {
    lockLevel_ = level;
    if (level >= SQLITE_LOCK_SHARED) return;
    readAhead_.forget();
    size_ = -1;
}

int MainFile::fileControl(int op, void* argument) {
    switch (op) {
        case kKeyFileControl: {
            const auto* key = static_cast<const KeyArgument*>(argument);
            partialPage_ = 0;
            decrypted_.clear();
            readAhead_.forget();
            return key_->setPassphrase(key->key, key->length);
        }
        case kPageCountsFileControl:
            *static_cast<PageCounts*>(argument) = std::exchange(counts_, PageCounts{});
            return SQLITE_OK;
        case SQLITE_FCNTL_MMAP_SIZE:
            // Mapped pages would bypass the decryption.
            *static_cast<sqlite3_int64*>(argument) = 0;
            return SQLITE_OK;
        case SQLITE_FCNTL_PRAGMA:
            return pragma(static_cast<char**>(argument));
        default:
            return FileCodec::fileControl(op, argument);
    }
}

}  // namespace cipherdb
