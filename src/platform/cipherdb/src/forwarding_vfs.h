#pragma once

#include <sqlite3.h>

namespace cipherdb {

// The VFS a forwarding VFS stands over, kept in its pAppData.
inline sqlite3_vfs* forwardedTo(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Makes `vfs` a version-2 VFS named `name` over `base` whose files take `fileSize` bytes and whose
// every call goes on to `base` unchanged; the caller then puts in the calls it takes itself
// (xOpen at least, since its files are not `base`'s).
inline void forwardEveryCall(sqlite3_vfs& vfs, sqlite3_vfs* base, int fileSize, const char* name) {
    vfs.iVersion = 2;
    vfs.szOsFile = fileSize;
    vfs.mxPathname = base->mxPathname;
    vfs.zName = name;
    vfs.pAppData = base;
    vfs.xOpen = [](sqlite3_vfs* v, sqlite3_filename n, sqlite3_file* file, int flags, int* outFlags) {
        return forwardedTo(v)->xOpen(forwardedTo(v), n, file, flags, outFlags);
    };
    vfs.xDelete = [](sqlite3_vfs* v, const char* n, int syncDir) {
        return forwardedTo(v)->xDelete(forwardedTo(v), n, syncDir);
    };
    vfs.xAccess = [](sqlite3_vfs* v, const char* n, int flags, int* result) {
        return forwardedTo(v)->xAccess(forwardedTo(v), n, flags, result);
    };
    vfs.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
        return forwardedTo(v)->xFullPathname(forwardedTo(v), n, size, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs* v, const char* n) { return forwardedTo(v)->xDlOpen(forwardedTo(v), n); };
    vfs.xDlError = [](sqlite3_vfs* v, int size, char* out) { forwardedTo(v)->xDlError(forwardedTo(v), size, out); };
    vfs.xDlSym = [](sqlite3_vfs* v, void* library, const char* symbol) {
        return forwardedTo(v)->xDlSym(forwardedTo(v), library, symbol);
    };
    vfs.xDlClose = [](sqlite3_vfs* v, void* library) { forwardedTo(v)->xDlClose(forwardedTo(v), library); };
    vfs.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
        return forwardedTo(v)->xRandomness(forwardedTo(v), size, out);
    };
    vfs.xSleep = [](sqlite3_vfs* v, int microseconds) { return forwardedTo(v)->xSleep(forwardedTo(v), microseconds); };
    vfs.xCurrentTime = [](sqlite3_vfs* v, double* now) { return forwardedTo(v)->xCurrentTime(forwardedTo(v), now); };
    vfs.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
        return forwardedTo(v)->xGetLastError(forwardedTo(v), size, out);
    };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* now) {
        return forwardedTo(v)->xCurrentTimeInt64(forwardedTo(v), now);
    };
}

}  // namespace cipherdb
