#pragma once

// SQLite's memory, wiped when it is given back. A statement's registers, the page cache and the
// text conversions hold decrypted rows; SQLite frees them without clearing them, so without this a
// plaintext copy of what was read last outlives the connection in freed memory.
namespace cipherdb {

// Puts an allocator around the one SQLite has in place (SQLITE_CONFIG_MALLOC) that clears every
// block before it is freed and moves a block that is resized through a fresh one, clearing the
// old. SQLite takes an allocator only before it initialises, so the program calls this first,
// before any module can open a database; the allocator then stays for the life of the process, so
// it must be installed from code that is never unloaded (the program itself, not a module).
// Returns SQLITE_OK (also when it is already in place) or SQLite's refusal, SQLITE_MISUSE once
// SQLite has initialised.
int install_wiping_allocator();

}  // namespace cipherdb
