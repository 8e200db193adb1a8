#pragma once

#include <cstddef>

namespace rpc_test {

// Watches what this test program holds through operator new (the program replaces it) while the
// watch lives: the peak it reaches above the amount held when the watch began, and a ceiling on
// that growth above which operator new throws std::bad_alloc without asking the system. Reads that
// would size their containers from forged counts then fail at once instead of claiming gigabytes.
// One watch at a time.
class AllocationWatch {
public:
    explicit AllocationWatch(std::size_t ceiling_bytes);
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Bytes held at the peak, beyond what was held when the watch began.
    std::size_t peak_growth() const;

private:
    std::size_t held_at_start_;
};

}  // namespace rpc_test
