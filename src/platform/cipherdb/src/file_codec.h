#pragma once

#include <memory>
#include <sqlite3.h>

#include "database_key.h"

namespace cipherdb {

// What the VFS does with the bytes of one open file on their way to and from the underlying file.
class FileCodec {
public:
    FileCodec(sqlite3_file* file, std::shared_ptr<DatabaseKey> key) : file_(file), key_(std::move(key)) {}
    virtual ~FileCodec() = default;
    FileCodec(const FileCodec&) = delete;
    FileCodec& operator=(const FileCodec&) = delete;

    virtual int read(void* buffer, int amount, sqlite3_int64 offset) = 0;
    virtual int write(const void* buffer, int amount, sqlite3_int64 offset) = 0;
    virtual int fileControl(int op, void* argument) {
        return file_->pMethods->xFileControl(file_, op, argument);
    }
    // The file's lock is now at `level` (SQLITE_LOCK_NONE..SQLITE_LOCK_EXCLUSIVE).
    virtual void lockChanged(int /*level*/) {}

    const std::shared_ptr<DatabaseKey>& key() const { return key_; }

protected:
    int readFile(void* buffer, int amount, sqlite3_int64 offset) {
        return file_->pMethods->xRead(file_, buffer, amount, offset);
    }
    int writeFile(const void* buffer, int amount, sqlite3_int64 offset) {
        return file_->pMethods->xWrite(file_, buffer, amount, offset);
    }

    sqlite3_file* file_;
    std::shared_ptr<DatabaseKey> key_;
};

}  // namespace cipherdb
