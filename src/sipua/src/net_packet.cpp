#include "sipua/net_packet.h"

#include <new>

#include "sipua/sip_clock.h"

namespace sipua {

net_packet* net_packet::create() {
    return new (std::nothrow) net_packet;
}

void net_packet::release() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

packet_queue::~packet_queue() {
    clear();
}

void packet_queue::push(net_packet* packet) {
    if (!packet) return;
    bool taken = false;
    if (packet->length >= 1 && packet->length <= net_packet::capacity) {
        std::lock_guard guard(lock_);
        taken = ring_.push(packet);
    }
    if (!taken) {
        packet->release();
        return;
    }
    if (waiting_.load(std::memory_order_acquire)) event_.set();
}

net_packet* packet_queue::pop() {
    std::lock_guard guard(lock_);
    net_packet* packet = nullptr;
    ring_.pop(packet);
    return packet;
}

size_t packet_queue::size() const {
    std::lock_guard guard(lock_);
    return ring_.size();
}

void packet_queue::clear() {
    while (net_packet* packet = pop()) packet->release();
}

void packet_queue::wait(uint32_t ms) {
    waiting_.store(true, std::memory_order_release);
    if (size() == 0) wait_event(event_, ms);
    waiting_.store(false, std::memory_order_release);
}

}  // namespace sipua
