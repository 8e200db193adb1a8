#include "cipher_vfs.h"

#include <new>
#include <sqlite3.h>

#include "forwarding_vfs.h"
#include "journal_file.h"
#include "main_file.h"

namespace cipherdb {
namespace {

// The open file SQLite holds: our methods, the codec, and behind them the underlying file.
struct CipherFile {
    sqlite3_file base;
    FileCodec* codec;
};

constexpr int kUnderlyingOffset = (sizeof(CipherFile) + 7) & ~7;

sqlite3_file* underlying(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kUnderlyingOffset);
}

FileCodec* codecOf(sqlite3_file* file) {
    return reinterpret_cast<CipherFile*>(file)->codec;
}

int fileClose(sqlite3_file* file) {
    delete codecOf(file);
    sqlite3_file* real = underlying(file);
    return real->pMethods->xClose(real);
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return codecOf(file)->read(buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    return codecOf(file)->write(buffer, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    sqlite3_file* real = underlying(file);
    return real->pMethods->xTruncate(real, size);
}
int fileSync(sqlite3_file* file, int flags) {
    sqlite3_file* real = underlying(file);
    return real->pMethods->xSync(real, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = underlying(file);
    return real->pMethods->xFileSize(real, size);
}
int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* real = underlying(file);
    const int rc = real->pMethods->xLock(real, level);
    if (rc == SQLITE_OK) codecOf(file)->lockChanged(level);
    return rc;
}
int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = underlying(file);
    // Told before the lock goes: another connection may write as soon as it has.
    codecOf(file)->lockChanged(level);
    return real->pMethods->xUnlock(real, level);
}
int fileCheckReservedLock(sqlite3_file* file, int* result) {
    sqlite3_file* real = underlying(file);
    return real->pMethods->xCheckReservedLock(real, result);
}
int fileControl(sqlite3_file* file, int op, void* argument) {
    return codecOf(file)->fileControl(op, argument);
}
int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* real = underlying(file);
    return real->pMethods->xSectorSize(real);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = underlying(file);
    // Atomic writes would let SQLite skip the journal or write it in buffered chunks.
    return real->pMethods->xDeviceCharacteristics(real) &
           ~(SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC512 | SQLITE_IOCAP_ATOMIC1K | SQLITE_IOCAP_ATOMIC2K |
             SQLITE_IOCAP_ATOMIC4K | SQLITE_IOCAP_ATOMIC8K | SQLITE_IOCAP_ATOMIC16K | SQLITE_IOCAP_ATOMIC32K |
             SQLITE_IOCAP_ATOMIC64K | SQLITE_IOCAP_BATCH_ATOMIC);
}

// Version 1: no shared memory (so no WAL) and no memory-mapped pages.
sqlite3_io_methods makeFileMethods() {
    sqlite3_io_methods methods{};
    methods.iVersion = 1;
    methods.xClose = fileClose;
    methods.xRead = fileRead;
    methods.xWrite = fileWrite;
    methods.xTruncate = fileTruncate;
    methods.xSync = fileSync;
    methods.xFileSize = fileSize;
    methods.xLock = fileLock;
    methods.xUnlock = fileUnlock;
    methods.xCheckReservedLock = fileCheckReservedLock;
    methods.xFileControl = fileControl;
    methods.xSectorSize = fileSectorSize;
    methods.xDeviceCharacteristics = fileDeviceCharacteristics;
    return methods;
}

const sqlite3_io_methods kFileMethods = makeFileMethods();

// The key of the database a journal belongs to; null when that database is not ours.
std::shared_ptr<DatabaseKey> databaseKeyOf(sqlite3_filename journalName) {
    sqlite3_file* database = sqlite3_database_file_object(journalName);
    if (database == nullptr || database->pMethods != &kFileMethods) return nullptr;
    return codecOf(database)->key();
}

FileCodec* makeCodec(sqlite3_filename name, sqlite3_file* real, int flags) {
    if (flags & SQLITE_OPEN_MAIN_DB) return new (std::nothrow) MainFile(real);
    std::shared_ptr<DatabaseKey> key = databaseKeyOf(name);
    return key ? new (std::nothrow) JournalFile(real, std::move(key)) : nullptr;
}

// Only the database and its rollback journal reach the disk: temporary files, statement
// journals, WAL and super-journals would hold plain pages, so they are refused.
int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* cipherFile = reinterpret_cast<CipherFile*>(file);
    cipherFile->base.pMethods = nullptr;
    cipherFile->codec = nullptr;
    if (name == nullptr || !(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)))
        return SQLITE_CANTOPEN;
    sqlite3_vfs* base = forwardedTo(vfs);
    sqlite3_file* real = underlying(file);
    int rc = base->xOpen(base, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (real->pMethods) real->pMethods->xClose(real);
        return rc;
    }
    cipherFile->codec = makeCodec(name, real, flags);
    if (cipherFile->codec == nullptr) {
        real->pMethods->xClose(real);
        return SQLITE_CANTOPEN;
    }
    cipherFile->base.pMethods = &kFileMethods;
    return SQLITE_OK;
}

sqlite3_vfs cipherVfs;

int registerOnce() {
    sqlite3_vfs* defaultVfs = sqlite3_vfs_find(nullptr);
    if (defaultVfs == nullptr || defaultVfs->iVersion < 2) return SQLITE_ERROR;
    forwardEveryCall(cipherVfs, defaultVfs, kUnderlyingOffset + defaultVfs->szOsFile, kVfsName);
    cipherVfs.xOpen = vfsOpen;
    return sqlite3_vfs_register(&cipherVfs, 0);
}

// libsqlite3 keeps the VFS in its process-wide list, but the VFS lives in the image that linked
// this library: a module that is freed takes it out of the list as it goes, or the next
// registration or lookup by name (the module loaded again, or another image's copy of this
// library) walks into the unmapped image.
struct Registration {
    int result = registerOnce();
    ~Registration() {
        if (result == SQLITE_OK) sqlite3_vfs_unregister(&cipherVfs);
    }
};

}  // namespace

int registerVfs() {
    static const Registration registration;
    return registration.result;
}

}  // namespace cipherdb
