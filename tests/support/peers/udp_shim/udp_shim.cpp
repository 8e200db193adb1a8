/*
 * Simulates one direction of a link: send settles a datagram's fate by seeded draws and queues
 * what survives, and due drains the queue from its front.
 */
#include "peers/udp_shim.h"

namespace peers {

void udp_shim::queue(std::vector<uint8_t> data, uint64_t due) {
    transit_.push_back({due, std::move(data)});
}

void udp_shim::send(const uint8_t* data, size_t length, uint64_t now) {
    ++sent_;
    if (happens(table_.loss)) {
        ++lost_;
        return;
    }
    std::vector<uint8_t> copy(data, data + length);
    const uint64_t due = now + table_.delay_ms;
    if (!holding_ && happens(table_.reordering)) {
        ++reordered_;
        held_ = std::move(copy);
        holding_ = true;
        return;
    }
    if (happens(table_.duplication)) {
        ++duplicated_;
        queue(copy, due);
    }
    queue(std::move(copy), due);
    // The held datagram goes behind its successor and any duplicate of it, taking the successor's
    // due time.
    if (holding_) {
        queue(std::move(held_), due);
        holding_ = false;
    }
}

std::vector<std::vector<uint8_t>> udp_shim::due(uint64_t now) {
    std::vector<std::vector<uint8_t>> out;
    // Stops at the first entry not yet due, so queue order outranks due times.
    while (!transit_.empty() && transit_.front().due <= now) {
        out.push_back(std::move(transit_.front().data));
        transit_.pop_front();
    }
    return out;
}

}  // namespace peers
