#include <cipherdb/page_cache.h>
#include <cipherdb/wiping_allocator.h>
#include <cstdio>
#include <sqlite3.h>

#include "ferlo_host/ferlo_main.h"
#include "framework/text.h"

int main(int argc, char** argv) {
    // Before any module is loaded: SQLite takes its allocator and its page cache's setting only
    // before it first initialises, and the allocator's code must outlive every module that uses
    // SQLite.
    if (cipherdb::install_wiping_allocator() != SQLITE_OK)
        std::fputs("Mirvo: SQLite memory is not wiped when freed (allocator refused)\n", stderr);
    if (cipherdb::take_cache_pages_as_read() != SQLITE_OK)
        std::fputs("Mirvo: SQLite's page caches keep their first reserve (setting refused)\n", stderr);
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(qel::kx::utility::utf8_to_wide(argv[i]));
    return ferlo_main::run(std::move(arguments));
}
