#include "journal_file.h"

#include <cstring>

#include "cipherdb/cipherdb.h"

namespace cipherdb {
namespace {

std::uint32_t getBigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void putBigEndian(std::uint32_t value, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

// The magic that starts every journal header; the header's checksum nonce lies 12 bytes in.
constexpr std::uint8_t kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kNonceOffset = 12;

// The bytes SQLite's journal checksum adds up: every 200th byte from the end of the page.
std::uint32_t checksumSamples(const std::uint8_t* page) {
    std::uint32_t sum = 0;
    for (int i = kPageSize - 200; i > 0; i -= 200) sum += page[i];
    return sum;
}

}  // namespace

JournalFile::JournalFile(sqlite3_file* file, std::shared_ptr<DatabaseKey> key)
    : FileCodec(file, std::move(key)) {}

bool JournalFile::isChecksum(int amount, sqlite3_int64 offset) const {
    return amount == 4 && next_ == Next::Checksum && offset == expectedOffset_;
}

bool JournalFile::isPageImage(int amount, sqlite3_int64 offset) const {
    return amount == kPageSize && next_ == Next::PageImage && offset == expectedOffset_;
}

void JournalFile::expectPageImage(const std::uint8_t* pageNumber, sqlite3_int64 offset) {
    pageNumber_ = getBigEndian(pageNumber);
    next_ = Next::PageImage;
    expectedOffset_ = offset + 4;
}

int JournalFile::write(const void* buffer, int amount, sqlite3_int64 offset) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (isChecksum(amount, offset)) {
        next_ = Next::Anything;
        std::uint8_t checksum[4];
        putBigEndian(getBigEndian(in) + checksumShift_, checksum);
        return writeFile(checksum, 4, offset);
    }
    if (isPageImage(amount, offset)) {
        PageCipher* cipher = nullptr;
        int rc = key_->cipher(&cipher);
        if (rc != SQLITE_OK) return rc;
        if (!cipher->encrypt(pageNumber_, in, stored_.data())) return SQLITE_IOERR_WRITE;
        checksumShift_ = checksumSamples(stored_.data()) - checksumSamples(in);
        next_ = Next::Checksum;
        expectedOffset_ = offset + kPageSize;
        return writeFile(stored_.data(), kPageSize, offset);
    }
    if (amount == 4)
        expectPageImage(in, offset);
    else
        next_ = Next::Anything;
    return writeFile(buffer, amount, offset);
}

int JournalFile::readPageImage(std::uint8_t* out, sqlite3_int64 offset) {
    next_ = Next::Anything;
    int rc = readFile(stored_.data(), kPageSize, offset);
    PageCipher* cipher = nullptr;
    if (rc == SQLITE_OK) rc = key_->cipher(&cipher);
    if (rc != SQLITE_OK) {
        std::memset(out, 0, kPageSize);
        return rc;
    }
    tornRecord_ = !cipher->decrypt(pageNumber_, stored_.data(), out);
    if (!tornRecord_) {
        key_->confirm();
    } else {
        // A wrong key must leave the journal for the right one; with the right key a record
        // that fails its HMAC is torn, and a checksum that cannot match ends the journal there.
        // (Derived from the header's nonce: the stored checksum covers bytes the tear may have
        // changed, so a shift of it could match by chance.)
        if (!key_->confirmed()) return SQLITE_NOTADB;
        tornChecksum_ = nonce_ + checksumSamples(out) + 1;
    }
    checksumShift_ = checksumSamples(stored_.data()) - checksumSamples(out);
    next_ = Next::Checksum;
    expectedOffset_ = offset + kPageSize;
    return SQLITE_OK;
}

int JournalFile::readNonce(sqlite3_int64 headerOffset) {
    std::uint8_t nonce[4];
    int rc = readFile(nonce, sizeof nonce, headerOffset + kNonceOffset);
    nonce_ = rc == SQLITE_OK ? getBigEndian(nonce) : 0;
    // A header cut short is SQLite's to judge; only the nonce is wanted here.
    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
}

int JournalFile::read(void* buffer, int amount, sqlite3_int64 offset) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (isPageImage(amount, offset)) return readPageImage(out, offset);
    const bool checksum = isChecksum(amount, offset);
    next_ = Next::Anything;
    int rc = readFile(buffer, amount, offset);
    if (rc != SQLITE_OK) return rc;
    if (checksum)
        putBigEndian(tornRecord_ ? tornChecksum_ : getBigEndian(out) - checksumShift_, out);
    else if (amount == 4)
        expectPageImage(out, offset);
    else if (amount == sizeof kJournalMagic && std::memcmp(out, kJournalMagic, sizeof kJournalMagic) == 0)
        return readNonce(offset);
    return SQLITE_OK;
}

}  // namespace cipherdb
