// The probe's global allocation functions, so that a scenario can make large allocations fail.
#include "probe_allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace sdk_managers_test {
namespace {

std::atomic<std::size_t> allocationLimit{std::numeric_limits<std::size_t>::max()};

}  // namespace

void limitAllocations(std::size_t bytes) {
    allocationLimit = bytes;
}

}  // namespace sdk_managers_test

void* operator new(std::size_t size) {
    if (size > sdk_managers_test::allocationLimit) throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

// The other forms go through the same pair, so no block is freed by an allocator that did not make
// it (the address sanitizer replaces each form on its own).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
