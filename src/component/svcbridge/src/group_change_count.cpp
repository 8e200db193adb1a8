/*
 * Counts changes per group number under one mutex, so callers can compare two readings.
 */
#include "svcbridge/group_change_count.h"

#include <mutex>
#include <unordered_map>

namespace qel::pub {
namespace {

std::mutex countsLock;
std::unordered_map<std::uint32_t, std::uint64_t> counts;  // under countsLock

}  // namespace

std::uint64_t groupChangeCount(std::uint32_t groupNumber) {
    std::lock_guard lock(countsLock);
    // find avoids adding an entry for a group never counted.
    const auto found = counts.find(groupNumber);
    return found == counts.end() ? 0 : found->second;
}

void countGroupChange(std::uint32_t groupNumber) {
    std::lock_guard lock(countsLock);
    ++counts[groupNumber];
}

}  // namespace qel::pub
