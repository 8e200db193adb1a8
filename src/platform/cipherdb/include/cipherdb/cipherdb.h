#pragma once

#include <sqlite3.h>

// Encrypted SQLite databases in SQLCipher 3's file format, served by a VFS over the process's one
// SQLite library. A database opened here is only readable after `key`; its journal and every page
// of it are encrypted on disk, temporary data stays in memory.
namespace cipherdb {

inline constexpr int kPageSize = 4096;
inline constexpr int kReservedBytes = 48;

// Opens (creating when missing) `path` (UTF-8) through the encrypting VFS, read-write, with the
// temporary store in memory. Returns an SQLite result code; like sqlite3_open_v2, *db is set
// whenever memory allowed, also on failure, and the caller closes it. A null `path` or `db` is
// refused with SQLITE_MISUSE (and no database). `mutexFlag` is 0 (the library's threading mode),
// SQLITE_OPEN_NOMUTEX (for a caller that never lets two threads use the connection at once) or
// SQLITE_OPEN_FULLMUTEX; other bits are ignored.
// The connection refuses to attach another file (`attaches_another_file`) with an authorizer of
// its own: such statements fail with SQLITE_AUTH.
int open(const char* path, sqlite3** db, int mutexFlag = 0);

// Whether an authorizer's request (`action`, `file`: its first two arguments) attaches a named
// file: ATTACH, and VACUUM INTO, which attaches its target. That file would be opened through the
// cipher without a key (SQLite answered a copy with "out of memory"). The in-place VACUUM's
// scratch database has no name and stays in memory. A caller that sets an authorizer of its own
// replaces the one of `open`, and keeps the refusal by answering SQLITE_DENY where this is true.
bool attaches_another_file(int action, const char* file);

// Gives the passphrase of a database opened with `open`; nothing is read until the first
// statement, where a wrong key shows as SQLITE_NOTADB. The bytes are copied and wiped when the
// database is closed. SQLITE_MISUSE for an empty key, a second key or a database not opened here.
int key(sqlite3* db, const void* key, int keyLength);

// What the database file of `db` did with the whole pages SQLite asked it for since the last call
// (or the open): pages checked and decrypted, and pages given from decrypted copies kept below
// SQLite. For benchmarks and tests of the read path; zeros for a database not opened here.
struct PageCounts {
    long long decrypted = 0;
    long long copied = 0;
};
PageCounts take_page_counts(sqlite3* db);

inline constexpr int kSaltSize = 16;
inline constexpr int kKeySize = 32;

// The two keys a file's first read derives from the passphrase and the salt at the start of the
// file, as it derives them: the encryption key (PBKDF2-HMAC-SHA1, 64000 rounds, its two chains
// side by side) and the HMAC key (2 rounds over the encryption key, salt XOR 0x3a per byte).
// `key` and `macKey` take kKeySize bytes each. False when a derivation failed.
bool derive_file_keys(const void* passphrase, int length, const unsigned char* salt, unsigned char* key,
                      unsigned char* macKey);

}  // namespace cipherdb
