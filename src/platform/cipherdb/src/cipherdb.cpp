#include "cipherdb/cipherdb.h"

#include "cipher_vfs.h"
#include "key_control.h"

namespace cipherdb {

int open(const char* path, sqlite3** db) {
    *db = nullptr;
    int rc = registerVfs();
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_open_v2(path, db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kVfsName);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(*db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    return rc;
}

int key(sqlite3* db, const void* key, int keyLength) {
    if (db == nullptr || key == nullptr || keyLength <= 0)
        return SQLITE_MISUSE;
    KeyArgument argument{key, keyLength};
    int rc = sqlite3_file_control(db, "main", kKeyFileControl, &argument);
    return rc == SQLITE_NOTFOUND ? SQLITE_MISUSE : rc;
}

}  // namespace cipherdb
