#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
// Zero while no watch runs.
std::atomic<std::size_t> limit{0};

void* allocate(std::size_t size) {
    const std::size_t ceiling = limit.load();
    if (ceiling != 0 && held.load() + size > ceiling) {
        throw std::bad_alloc();
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // Counted by the block's usable size, which release can tell again from the pointer alone.
    const std::size_t now = held.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block;
}

void release(void* block) noexcept {
    if (block != nullptr) {
        held.fetch_sub(malloc_usable_size(block));
        std::free(block);
    }
}

}  // namespace

// The array, sized and nothrow forms of the library forward to these two.
void* operator new(std::size_t size) {
    return allocate(size);
}

void operator delete(void* block) noexcept {
    release(block);
}

void operator delete(void* block, std::size_t) noexcept {
    release(block);
}

namespace rpc_test {

AllocationWatch::AllocationWatch(std::size_t ceiling_bytes) : held_at_start_(held.load()) {
    peak.store(held_at_start_);
    limit.store(held_at_start_ + ceiling_bytes);
}

AllocationWatch::~AllocationWatch() {
    limit.store(0);
}

std::size_t AllocationWatch::peak_growth() const {
    return peak.load() - held_at_start_;
}

}  // namespace rpc_test
