#include "statebank/directory_changes.h"

#include <atomic>

namespace statebank {
namespace {

std::atomic<uint64_t> changes{0};

}  // namespace

uint64_t directory_changes() {
    return changes.load(std::memory_order_acquire);
}

void note_directory_change() {
    changes.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace statebank
