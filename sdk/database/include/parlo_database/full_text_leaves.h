#pragma once

typedef struct sqlite3 sqlite3;

namespace parlo::sqlite {

// The size FTS5 gives the leaves of its index (its "pgsz") in the encrypted databases. Its own
// default, 4050 bytes, fits a plain 4096-byte page whole; an encrypted page keeps 48 bytes for its
// IV and MAC, so every such leaf spilled into an overflow page, which SQLite reads straight from
// the file past its page cache: each leaf read took two pages and the overflow page's check and
// decryption every time. This one leaves room for the cell's and the record's headers and for
// the few bytes FTS5 writes past the size when a leaf ends.
inline constexpr int kFullTextLeafSize = 4000;

// Sets kFullTextLeafSize on every FTS5 table of the handle's main database that has no leaf size
// of its own yet (new files, and files written before, whose later leaves then fit; the ones
// written before keep their size until FTS5 merges them). SQLite's result code.
int fitFullTextLeaves(sqlite3* handle);

}  // namespace parlo::sqlite
