#include "crash_vfs.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace cipherdb_test::crash_vfs {
namespace {

std::atomic<int> stepsUntilKill{0};
std::mutex recordingMutex;
bool recording = false;
std::vector<Step> steps;

void reach(Action action, File file) {
    {
        std::lock_guard lock(recordingMutex);
        if (recording) steps.push_back({action, file});
    }
    if (stepsUntilKill.load() > 0 && --stepsUntilKill == 0) raise(SIGKILL);
}

struct CrashFile {
    sqlite3_file base;
    File kind;
};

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

sqlite3_vfs* base(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* crashFile = reinterpret_cast<CrashFile*>(file);
    crashFile->base.pMethods = nullptr;
    crashFile->kind = (flags & SQLITE_OPEN_MAIN_DB) ? File::Database : File::Journal;
    int rc = base(vfs)->xOpen(base(vfs), name, real(file), flags, outFlags);
    if (rc == SQLITE_OK)
        crashFile->base.pMethods = &kMethods;
    else if (real(file)->pMethods)
        real(file)->pMethods->xClose(real(file));
    return rc;
}
int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    const std::size_t length = std::strlen(name);
    reach(Action::Delete,
          length > 8 && std::strcmp(name + length - 8, "-journal") == 0 ? File::Journal : File::Database);
    return base(vfs)->xDelete(base(vfs), name, syncDir);
}
int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return base(vfs)->xAccess(base(vfs), name, flags, result);
}
int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return base(vfs)->xFullPathname(base(vfs), name, size, out);
}
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return base(vfs)->xRandomness(base(vfs), size, out);
}
int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    return base(vfs)->xSleep(base(vfs), microseconds);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* now) {
    return base(vfs)->xCurrentTime(base(vfs), now);
}
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return base(vfs)->xGetLastError(base(vfs), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return base(vfs)->xCurrentTimeInt64(base(vfs), now);
}

sqlite3_vfs crashVfs;

bool install() {
    sqlite3_vfs* defaultVfs = sqlite3_vfs_find(nullptr);
    if (defaultVfs == nullptr) return false;
    crashVfs.iVersion = 2;
    crashVfs.szOsFile = kRealOffset + defaultVfs->szOsFile;
    crashVfs.mxPathname = defaultVfs->mxPathname;
    crashVfs.zName = "crash-test";
    crashVfs.pAppData = defaultVfs;
    crashVfs.xOpen = vfsOpen;
    crashVfs.xDelete = vfsDelete;
    crashVfs.xAccess = vfsAccess;
    crashVfs.xFullPathname = vfsFullPathname;
    crashVfs.xDlOpen = [](sqlite3_vfs* v, const char* n) { return base(v)->xDlOpen(base(v), n); };
    crashVfs.xDlError = [](sqlite3_vfs* v, int n, char* out) { base(v)->xDlError(base(v), n, out); };
    crashVfs.xDlSym = [](sqlite3_vfs* v, void* library, const char* symbol) {
        return base(v)->xDlSym(base(v), library, symbol);
    };
    crashVfs.xDlClose = [](sqlite3_vfs* v, void* library) { base(v)->xDlClose(base(v), library); };
    crashVfs.xRandomness = vfsRandomness;
    crashVfs.xSleep = vfsSleep;
    crashVfs.xCurrentTime = vfsCurrentTime;
    crashVfs.xGetLastError = vfsGetLastError;
    crashVfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    return sqlite3_vfs_register(&crashVfs, 1) == SQLITE_OK;
}

// Before main, so before any test lets cipherdb wrap the default VFS.
const bool installed = install();

}  // namespace

void startRecording() {
    std::lock_guard lock(recordingMutex);
    steps.clear();
    recording = installed;
}

std::vector<Step> stopRecording() {
    std::lock_guard lock(recordingMutex);
    recording = false;
    return std::move(steps);
}

void killAt(int n) {
    stepsUntilKill = n;
}

std::string describe(const Step& step) {
    static const char* const actions[] = {"write", "sync", "delete"};
    return std::string(actions[static_cast<int>(step.action)]) +
           (step.file == File::Database ? " database" : " journal");
}

}  // namespace cipherdb_test::crash_vfs
