// This program's operator new refuses any single block above 64 MiB, as memory running out
// would: a buffer sized from a length a peer declares fails at once instead of passing unseen.
// It also counts the blocks each thread takes and gives back.
#include "allocation_ceiling.h"

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t ceiling = 64u * 1024 * 1024;

thread_local long liveBlocks = 0;

}  // namespace

long net_test::liveBlocksOfThisThread() {
    return liveBlocks;
}

void* operator new(std::size_t size) {
    if (size > ceiling) throw std::bad_alloc();
    ++liveBlocks;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    if (block) --liveBlocks;
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    if (block) --liveBlocks;
    std::free(block);
}
