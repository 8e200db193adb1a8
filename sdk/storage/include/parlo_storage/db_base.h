#pragma once

#include <cstdint>
#include <string>

namespace parlo::database {

// One of the two encrypted per-user databases. It is open for at most one user at a time; the
// file lies in that user's database folder, named and keyed from secrets that are random per
// local user (the names and keys never leave this machine).
class DBBase {
public:
    virtual ~DBBase() = default;

    // Opens the database of `uid` (closing another user's first); true at once when it is open
    // for `uid` already, and for uid 0 on a database never opened.
    bool initDB(int32_t uid);
    // Closes the database when it is open. Always true.
    bool closeDB();

    // The file name for the current user: the prefix and makeDatabaseFile of the stem, the user
    // id and ".db". Empty when the name salt is unavailable.
    std::string getDatabaseName() const;
    // 32 upper-case hex digits of the MD5 digest of `name` followed by the name salt.
    static std::string makeDatabaseFile(const std::string& name);
    // The passphrase of the current file: the MD5 digest (32 upper-case hex digits) of the file
    // name encrypted with AES-128-CBC under the passphrase key. Empty when that key is unavailable.
    std::string makeDatabaseKey() const;

    int32_t getUserId() const { return uid_; }
    bool isReady() const { return ready_; }

protected:
    DBBase(std::string prefix, std::string stem) : prefix_(std::move(prefix)), stem_(std::move(stem)) {}

    // Opens (creating when missing) the file at `path` under `passphrase`, creates missing tables
    // and prepares the statements the database needs; false when that fails.
    virtual bool openStore(const std::string& path, const std::string& passphrase) = 0;
    virtual void closeStore() = 0;

private:
    // The passphrase of the file `name`; empty for an empty name or without the key.
    static std::string passphraseFor(const std::string& name);

    const std::string prefix_;
    const std::string stem_;
    int32_t uid_ = 0;
    bool ready_ = false;
};

}  // namespace parlo::database
