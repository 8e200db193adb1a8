#pragma once

// SQLite's page cache, sized by what each connection reads.
namespace cipherdb {

// Makes every connection's page cache take memory page by page as it reads, instead of room for
// 20 pages (about 90 KB, each written to, so resident) at its first read
// (SQLITE_CONFIG_PAGECACHE without a buffer or reserve): the program's small settings databases
// read a few pages each before its login window. Like the allocator, SQLite takes it only before
// it initialises. Returns SQLITE_OK, or SQLITE_MISUSE once SQLite has initialised.
int take_cache_pages_as_read();

}  // namespace cipherdb
