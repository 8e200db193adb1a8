#pragma once

#include <sqlite3.h>

namespace parlo::sqlite {

// SQLite's hooks, installed with the connection's SQLiteDB as user data and forwarded to its
// SQLiteHook. Nothing thrown by the hook object leaves them: it is logged and SQLite goes on.
void sqlitePreUpdateHook(void* userData, sqlite3* handle, int op, const char* databaseName, const char* table,
                         sqlite3_int64 oldRowid, sqlite3_int64 newRowid);
void sqliteUpdateHook(void* userData, int op, const char* databaseName, const char* table,
                      sqlite3_int64 rowid);
int sqliteCommitHook(void* userData);
void sqliteRollbackHook(void* userData);

}  // namespace parlo::sqlite
