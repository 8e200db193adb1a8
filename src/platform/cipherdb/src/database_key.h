#pragma once

#include <cstdint>
#include <memory>
#include <sqlite3.h>
#include <vector>

#include "page_cipher.h"

namespace cipherdb {

// The passphrase of one open database and the page cipher derived from it and the database's
// salt, shared by the database file and its journal. Everything is wiped when the database closes.
class DatabaseKey {
public:
    // `databaseFile` is the underlying file of the database; it outlives this object's users.
    explicit DatabaseKey(sqlite3_file* databaseFile) : databaseFile_(databaseFile) {}
    ~DatabaseKey();
    DatabaseKey(const DatabaseKey&) = delete;
    DatabaseKey& operator=(const DatabaseKey&) = delete;

    // SQLITE_MISUSE when a passphrase was already given.
    int setPassphrase(const void* passphrase, int length);
    bool hasPassphrase() const { return !passphrase_.empty(); }

    // The cipher for the salt on disk: derived on first use, with a new random salt while the
    // database is still empty. SQLITE_NOTADB without a passphrase.
    int cipher(PageCipher** out);
    // The cipher for a salt just read from page 1; derived again when the salt differs.
    int cipherForSalt(const std::uint8_t* salt, PageCipher** out);

    // Some page decrypted with the key, so the key itself is right.
    void confirm() { confirmed_ = true; }
    // Whether the key is right: known from an earlier page, else tried on page 1 of the database.
    bool confirmed();

private:
    int derive(const std::uint8_t* salt, PageCipher** out);

    sqlite3_file* databaseFile_;
    std::vector<std::uint8_t> passphrase_;
    std::unique_ptr<PageCipher> cipher_;
    bool confirmed_ = false;
};

}  // namespace cipherdb
