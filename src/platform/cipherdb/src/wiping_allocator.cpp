#include "cipherdb/wiping_allocator.h"

#include <cstring>
#include <openssl/crypto.h>
#include <sqlite3.h>

namespace cipherdb {
namespace {

// The allocator found in place when ours was installed; written once, before SQLite initialises.
sqlite3_mem_methods underlying{};

void* wiping_malloc(int size) {
    return underlying.xMalloc(size);
}

void wiping_free(void* block) {
    if (block == nullptr) return;
    OPENSSL_cleanse(block, static_cast<size_t>(underlying.xSize(block)));
    underlying.xFree(block);
}

// A resize in place would leave the cut-off tail, and a move the whole old block, uncleared: always
// copy into a fresh block and wipe the old one.
void* wiping_realloc(void* block, int size) {
    if (block == nullptr) return wiping_malloc(size);
    void* fresh = underlying.xMalloc(size);
    if (fresh == nullptr) return nullptr;
    const int old_size = underlying.xSize(block);
    std::memcpy(fresh, block, static_cast<size_t>(old_size < size ? old_size : size));
    wiping_free(block);
    return fresh;
}

int wiping_size(void* block) {
    return underlying.xSize(block);
}
int wiping_roundup(int size) {
    return underlying.xRoundup(size);
}
int wiping_init(void*) {
    return underlying.xInit(underlying.pAppData);
}
void wiping_shutdown(void*) {
    underlying.xShutdown(underlying.pAppData);
}

const sqlite3_mem_methods wiping = {wiping_malloc,  wiping_free, wiping_realloc,  wiping_size,
                                    wiping_roundup, wiping_init, wiping_shutdown, nullptr};

}  // namespace

int install_wiping_allocator() {
    sqlite3_mem_methods current{};
    if (const int rc = sqlite3_config(SQLITE_CONFIG_GETMALLOC, &current); rc != SQLITE_OK) return rc;
    if (current.xFree == wiping_free) return SQLITE_OK;
    const sqlite3_mem_methods previous = underlying;
    underlying = current;
    const int rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &wiping);
    if (rc != SQLITE_OK) underlying = previous;
    return rc;
}

}  // namespace cipherdb
