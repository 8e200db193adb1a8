/*
 * Puts a thin layer over the default VFS that notes each write, sync and delete before forwarding
 * it, and can kill the process at a chosen one. Opened files carry a CrashFile header followed by
 * the real VFS's own file object, and the file methods forward to the latter. Writes, syncs and
 * deletes pass through reach, which serves both the recording and the countdown. Registration
 * happens during static initialization, so the layer is in place before main.
 */
#include "crash_vfs.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

#include "forwarding_vfs.h"

namespace cipherdb_test::crash_vfs {
namespace {

// Zero means no kill is armed.
std::atomic<int> stepsUntilKill{0};
std::mutex recordingMutex;
bool recording = false;
std::vector<Step> steps;

// Callers run this before forwarding, so the step at which the process dies never reaches the real
// file.
void reach(Action action, File file) {
    {
        std::lock_guard lock(recordingMutex);
        if (recording) steps.push_back({action, file});
    }
    // After killAt(3) two steps pass and the third raises the signal. The first test keeps an
    // unarmed counter at zero instead of letting it run negative.
    if (stepsUntilKill.load() > 0 && --stepsUntilKill == 0) raise(SIGKILL);
}

struct CrashFile {
    // Must stay the first member: SQLite passes sqlite3_file pointers, which are cast straight to
    // CrashFile.
    sqlite3_file base;
    File kind;
};

// Rounds the header size up to a multiple of 8 so the real file object behind it is aligned; a
// size of 12 would give 16.
constexpr int kRealOffset = (sizeof(CrashFile) + 7) & ~7;

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
}

File kindOf(sqlite3_file* file) {
    return reinterpret_cast<CrashFile*>(file)->kind;
}

int fileClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    reach(Action::Write, kindOf(f));
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    reach(Action::Sync, kindOf(f));
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* result) {
    return real(f)->pMethods->xCheckReservedLock(real(f), result);
}
int fileControl(sqlite3_file* f, int op, void* argument) {
    return real(f)->pMethods->xFileControl(real(f), op, argument);
}
int fileSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

sqlite3_io_methods makeMethods() {
    sqlite3_io_methods methods{};
    // Version 1 tells SQLite that there are no shared-memory or memory-mapping methods, so those
    // pointers may stay null.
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

const sqlite3_io_methods kMethods = makeMethods();

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* crashFile = reinterpret_cast<CrashFile*>(file);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so it stays
    // null until the real open succeeds.
    crashFile->base.pMethods = nullptr;
    // Whatever is not the main database counts as a journal, temporary files included.
    crashFile->kind = (flags & SQLITE_OPEN_MAIN_DB) ? File::Database : File::Journal;
    int rc = cipherdb::forwardedTo(vfs)->xOpen(cipherdb::forwardedTo(vfs), name, real(file), flags, outFlags);
    if (rc == SQLITE_OK)
        crashFile->base.pMethods = &kMethods;
    else if (real(file)->pMethods)
        real(file)->pMethods->xClose(real(file));
    return rc;
}
int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    const std::size_t length = std::strlen(name);
    // A delete comes with a name and no file object, so the kind is read from the 8-character
    // suffix: "c.db-journal" has 12 characters and is compared from index 4.
    reach(Action::Delete,
          length > 8 && std::strcmp(name + length - 8, "-journal") == 0 ? File::Journal : File::Database);
    return cipherdb::forwardedTo(vfs)->xDelete(cipherdb::forwardedTo(vfs), name, syncDir);
}
// SQLite keeps the pointer it is given at registration, so this object needs static storage.
sqlite3_vfs crashVfs;

bool install() {
    sqlite3_vfs* defaultVfs = sqlite3_vfs_find(nullptr);
    if (defaultVfs == nullptr) return false;
    // SQLite allocates szOsFile bytes per file, which has to cover the header and the real VFS's
    // object behind it.
    cipherdb::forwardEveryCall(crashVfs, defaultVfs, kRealOffset + defaultVfs->szOsFile, "crash-test");
    crashVfs.xOpen = vfsOpen;
    crashVfs.xDelete = vfsDelete;
    return sqlite3_vfs_register(&crashVfs, 1) == SQLITE_OK;
}

// Before main, so before any test lets cipherdb wrap the default VFS.
const bool installed = install();

}  // namespace

void startRecording() {
    std::lock_guard lock(recordingMutex);
    steps.clear();
    // Stays off if the VFS could not be registered; stopRecording then returns an empty list.
    recording = installed;
}

std::vector<Step> stopRecording() {
    std::lock_guard lock(recordingMutex);
    recording = false;
    return std::move(steps);
}

// Zero disarms a pending kill.
void killAt(int n) {
    stepsUntilKill = n;
}

std::string describe(const Step& step) {
    // Indexed by the value of Action, so the order must match the enumerators.
    static const char* const actions[] = {"write", "sync", "delete"};
    return std::string(actions[static_cast<int>(step.action)]) +
           (step.file == File::Database ? " database" : " journal");
}

}  // namespace cipherdb_test::crash_vfs
