/*
 * Opens connections through the encrypting VFS and reaches the database file behind one with
 * SQLite file controls. The order is open, then key, then the first statement. key and
 * take_page_counts pass a pointer to a local through sqlite3_file_control for the schema "main",
 * so no state is kept here.
 */
#include "cipherdb/cipherdb.h"

#include <cstring>
#include <string>

#include "cipher_vfs.h"
#include "key_control.h"

namespace cipherdb {
namespace {

int refuse_other_files(void*, int action, const char* file, const char*, const char*, const char*) {
    return attaches_another_file(action, file) ? SQLITE_DENY : SQLITE_OK;
}

}  // namespace

bool attaches_another_file(int action, const char* file) {
    return action == SQLITE_ATTACH && file != nullptr && *file != '\0';
}

int open(const char* path, sqlite3** db, int mutexFlag) {
    if (db == nullptr) return SQLITE_MISUSE;
    *db = nullptr;
    if (path == nullptr) return SQLITE_MISUSE;
    int rc = registerVfs();
    if (rc != SQLITE_OK) return rc;
    // The system library reads "file:" names as URIs, whose parameters could choose another VFS.
    const std::string name = std::strncmp(path, "file:", 5) == 0 ? std::string("./") + path : path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (mutexFlag & (SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_FULLMUTEX));
    rc = sqlite3_open_v2(name.c_str(), db, flags, kVfsName);
    // vfsOpen refuses temporary files, so a sort or temporary table that spilled to disk would
    // fail without this.
    if (rc == SQLITE_OK) rc = sqlite3_exec(*db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(*db, refuse_other_files, nullptr);
    return rc;
}

int key(sqlite3* db, const void* key, int keyLength) {
    if (db == nullptr || key == nullptr || keyLength <= 0) return SQLITE_MISUSE;
    KeyArgument argument{key, keyLength};
    int rc = sqlite3_file_control(db, "main", kKeyFileControl, &argument);
    // A file that does not know the control answers SQLITE_NOTFOUND, which here means its database
    // did not come from open.
    return rc == SQLITE_NOTFOUND ? SQLITE_MISUSE : rc;
}

PageCounts take_page_counts(sqlite3* db) {
    PageCounts counts;
    if (db != nullptr) sqlite3_file_control(db, "main", kPageCountsFileControl, &counts);
    return counts;
}

}  // namespace cipherdb
