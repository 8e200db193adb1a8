#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sipua/growing_ring.h"
#include "sipua/net_address.h"
#include "winport/event.h"

namespace sipua {

// One received datagram or framed message, handed from thread to thread by pointer.
struct net_packet {
    static constexpr int32_t capacity = 4000;

    std::atomic<int32_t> references{1};
    sock_address source;
    int32_t length = 0;
    uint8_t data[capacity];

    // A fresh packet with one reference and length 0; null when memory is short.
    static net_packet* create();
    void add_reference() { references.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees the packet.
    void release();
};

// The queue a receiving thread fills and a worker empties. The worker announces that it is about
// to sleep (the waiting flag); only then does a push signal the event.
class packet_queue {
public:
    packet_queue() = default;
    ~packet_queue();
    packet_queue(const packet_queue&) = delete;
    packet_queue& operator=(const packet_queue&) = delete;

    // Takes the packet's reference. A packet whose length is not 1 to 4000 bytes, or that finds the
    // ring full and unable to grow, is released instead.
    void push(net_packet* packet);
    // The oldest packet (its reference now the caller's), or null.
    net_packet* pop();
    size_t size() const;
    // Releases every queued packet.
    void clear();

    // Sleeps up to `ms` (on the engine's clock) unless a packet is queued or arrives.
    void wait(uint32_t ms);
    // Ends a wait now (shutdown).
    void wake() { event_.set(); }

private:
    mutable std::mutex lock_;
    growing_ring<net_packet*> ring_;
    std::atomic<bool> waiting_{false};
    winport::Event event_{winport::Event::Reset::automatic};
};

}  // namespace sipua
