#pragma once

typedef struct sqlite3 sqlite3;
typedef struct fts5_api fts5_api;

namespace parlo::sqlite {

// Registers the SQL functions "pinyin" and "initial" and the FTS5 tokenizer "single" (every
// character one token, ASCII case-insensitive) on a handle. SQLite's result code of the tokenizer
// registration; SQLITE_ERROR when the library has no FTS5.
int registerFunctions(sqlite3* handle);

// The handle's FTS5 API, null when it cannot be had.
fts5_api* getFts5Api(sqlite3* handle);

}  // namespace parlo::sqlite
