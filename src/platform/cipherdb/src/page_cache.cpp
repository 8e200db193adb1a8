/*
 * Turns off SQLite's bulk page-cache allocation; must precede SQLite's initialization.
 */
#include "cipherdb/page_cache.h"

#include <sqlite3.h>

namespace cipherdb {

int take_cache_pages_as_read() {
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

}  // namespace cipherdb
