#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/net_packet.h"
#include "sipua/rtp_order.h"
#include "sipua/rtp_packet.h"
#include "sipua/sip_clock.h"

namespace sipua {

// Puts the packets of one received stream back in sequence order, follows a change of source
// and measures the loss. Used only by the RTP session's worker thread.
class rtp_reorder_buffer {
public:
    static constexpr size_t max_pending = 20;

    rtp_reorder_buffer(const sip_clock& clock, rtp_order::if_callback& callback);
    ~rtp_reorder_buffer();
    rtp_reorder_buffer(const rtp_reorder_buffer&) = delete;
    rtp_reorder_buffer& operator=(const rtp_reorder_buffer&) = delete;

    // A received datagram and its checked header; `view` points into `packet`. The caller keeps
    // its reference; a packet kept waiting takes one of its own.
    void put(net_packet& packet, const rtp_view& view);
    // Loss in per mille, brought up to date at most every 500 ms.
    uint32_t loss_rate();
    size_t pending() const { return pending_count_; }

private:
    struct pending_packet {
        net_packet* packet;
        rtp_view view;
    };

    void adopt(uint32_t ssrc, uint16_t sequence);
    void deliver(const rtp_view& view);
    void insert(net_packet& packet, const rtp_view& view);
    void flush(bool force);
    void drop_pending();

    const sip_clock& clock_;
    rtp_order::if_callback& callback_;
    // A fresh buffer follows the first stream it sees.
    bool resync_ = true;
    uint32_t stream_ssrc_ = 0;
    uint32_t previous_ssrc_ = 0;
    uint16_t previous_sequence_ = 0;
    uint32_t consecutive_ = 0;
    uint16_t expected_ = 0;
    uint64_t last_delivery_ = 0;
    pending_packet pending_[max_pending] = {};
    size_t pending_count_ = 0;

    bool loss_started_ = false;
    uint32_t loss_ = 0;
    uint16_t period_first_ = 0;
    uint16_t last_delivered_ = 0;
    uint16_t period_delivered_ = 0;
    uint64_t period_start_ = 0;
};

}  // namespace sipua
