#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace peers {

// What happens to datagrams, each a share in percent drawn per datagram from a seeded generator.
struct impairment {
    unsigned loss = 0;
    unsigned duplication = 0;
    unsigned reordering = 0;  // held back behind the next datagram
    uint64_t delay_ms = 0;
    unsigned seed = 1;
};

// One direction of a link: datagrams go in with the time they were sent and come out once due,
// some lost, some twice, some behind their successor. Times are the test's clock in ms.
class udp_shim {
public:
    explicit udp_shim(const impairment& table) : table_(table), draw_(table.seed) {}

    void send(const uint8_t* data, size_t length, uint64_t now);
    // Every datagram due at `now`, in delivery order.
    std::vector<std::vector<uint8_t>> due(uint64_t now);

    uint32_t sent() const { return sent_; }
    uint32_t lost() const { return lost_; }
    uint32_t duplicated() const { return duplicated_; }
    uint32_t reordered() const { return reordered_; }

private:
    struct in_transit {
        uint64_t due;
        std::vector<uint8_t> data;
    };
    bool happens(unsigned percent) { return percent > 0 && draw_() % 100 < percent; }
    void queue(std::vector<uint8_t> data, uint64_t due);

    impairment table_;
    std::mt19937 draw_;
    std::deque<in_transit> transit_;
    std::vector<uint8_t> held_;
    bool holding_ = false;
    uint32_t sent_ = 0, lost_ = 0, duplicated_ = 0, reordered_ = 0;
};

}  // namespace peers
