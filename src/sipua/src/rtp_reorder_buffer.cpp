/*
 * Puts the RTP packets of one source back into sequence order and measures how many went missing.
 * put() delivers a packet at once when it is the next expected, holds it when it is slightly
 * ahead, and otherwise weighs whether the stream has restarted. Held packets are sorted by their
 * distance from expected_, so code that moves expected_ must keep them ahead of it or drop them.
 * loss_rate() works from the counters that deliver() and adopt() maintain.
 */
#include "sipua/rtp_reorder_buffer.h"

namespace sipua {
namespace {

constexpr uint16_t reorder_window = 10;
constexpr size_t forced_flush_pending = 8;
constexpr uint32_t trusted_run = 6;  // a new source is followed after more packets in a row than this
constexpr uint32_t jump_run = 16;
constexpr uint64_t silence_ms = 1000;
constexpr uint16_t late_from = 0xFF00;
constexpr uint64_t loss_period_ms = 500;

// Sequence numbers wrap at 65536, and the cast keeps the result a forward distance: from 65534 to
// 1 it is 3, while one step back gives 65535.
uint16_t distance(uint16_t from, uint16_t to) {
    return static_cast<uint16_t>(to - from);
}

}  // namespace

rtp_reorder_buffer::rtp_reorder_buffer(const sip_clock& clock, rtp_order::if_callback& callback)
    : clock_(clock), callback_(callback) {}

rtp_reorder_buffer::~rtp_reorder_buffer() {
    drop_pending();
}

void rtp_reorder_buffer::put(net_packet& packet, const rtp_view& view) {
    const uint32_t ssrc = view.header.ssrc;
    const uint16_t sequence = view.header.sequence;
    if (resync_) {
        adopt(ssrc, sequence);
    } else if (ssrc == previous_ssrc_ && sequence == static_cast<uint16_t>(previous_sequence_ + 1)) {
        ++consecutive_;
    } else {
        consecutive_ = 0;
    }
    previous_ssrc_ = ssrc;
    previous_sequence_ = sequence;
    if (ssrc != stream_ssrc_) {
        // The first packet of a new source has consecutive_ 0, so the callback can turn away seven
        // in a row; the eighth brings 7 and is followed without asking.
        if (consecutive_ <= trusted_run &&
            !callback_.accept_new_stream(view.header, view.payload, view.payload_length))
            return;
        adopt(ssrc, sequence);
    }

    if (sequence == expected_) {
        deliver(view);
        flush(false);
        return;
    }
    const uint16_t ahead = distance(expected_, sequence);
    if (ahead < reorder_window) {
        insert(packet, view);
        flush(pending_count_ >= forced_flush_pending);
        return;
    }
    // From 0xFF00 up the packet is 1 to 256 behind and counts as late; only a jump, 10 to 65279
    // ahead, forces held packets out below.
    const bool jump = ahead < late_from;
    // This takes effect on the next packet, which put() adopts whatever its number, unless the
    // callback accepts the present one just below.
    if (consecutive_ > jump_run || (consecutive_ > trusted_run && clock_.now() - last_delivery_ > silence_ms))
        resync_ = true;
    if (callback_.accept_new_stream(view.header, view.payload, view.payload_length)) {
        drop_pending();
        deliver(view);
        resync_ = false;
        return;
    }
    flush(jump);
}

void rtp_reorder_buffer::adopt(uint32_t ssrc, uint16_t sequence) {
    stream_ssrc_ = ssrc;
    expected_ = sequence;
    consecutive_ = 0;
    resync_ = false;
    last_delivery_ = clock_.now();
    loss_ = 0;
    period_first_ = sequence;
    last_delivered_ = sequence;
    period_delivered_ = 0;
    period_start_ = last_delivery_;
    drop_pending();
}

void rtp_reorder_buffer::deliver(const rtp_view& view) {
    const uint16_t sequence = view.header.sequence;
    callback_.deliver(view.payload, view.payload_length, sequence, view.header.payload_type,
                      view.header.timestamp);
    expected_ = static_cast<uint16_t>(sequence + 1);
    last_delivery_ = clock_.now();
    last_delivered_ = sequence;
    ++period_delivered_;
}

void rtp_reorder_buffer::insert(net_packet& packet, const rtp_view& view) {
    if (pending_count_ == max_pending) return;
    const uint16_t ahead = distance(expected_, view.header.sequence);
    size_t at = 0;
    while (at < pending_count_ && distance(expected_, pending_[at].view.header.sequence) < ahead) ++at;
    // A duplicate leaves before add_reference(), so it holds nothing that flush() would have to
    // release.
    if (at < pending_count_ && pending_[at].view.header.sequence == view.header.sequence) return;
    for (size_t i = pending_count_; i > at; --i) pending_[i] = pending_[i - 1];
    packet.add_reference();
    pending_[at] = {&packet, view};
    ++pending_count_;
}

void rtp_reorder_buffer::flush(bool force) {
    // With 100 expected and 102, 103 and 105 held, expected_ becomes 102, the loop delivers 102
    // and 103, and 105 moves to the front to wait for 104.
    if (force && pending_count_ > 0) expected_ = pending_[0].view.header.sequence;
    size_t taken = 0;
    while (taken < pending_count_ && pending_[taken].view.header.sequence == expected_) {
        deliver(pending_[taken].view);
        pending_[taken].packet->release();
        ++taken;
    }
    if (taken == 0) return;
    for (size_t i = taken; i < pending_count_; ++i) pending_[i - taken] = pending_[i];
    pending_count_ -= taken;
}

void rtp_reorder_buffer::drop_pending() {
    for (size_t i = 0; i < pending_count_; ++i) pending_[i].packet->release();
    pending_count_ = 0;
}

uint32_t rtp_reorder_buffer::loss_rate() {
    const uint64_t now = clock_.now();
    if (!loss_started_) {
        loss_started_ = true;
        period_start_ = now;
        return loss_;
    }
    if (now - period_start_ < loss_period_ms) return loss_;
    if (period_delivered_ > 0) {
        const uint16_t expected = distance(period_first_, last_delivered_);
        // The packet given to adopt() can be delivered without adding to the distance, hence the
        // >=, which also catches a distance of 0 before the division. From 100 to 200 with 90
        // delivered, fresh is 100 thousandths, and a loss_ of 0 becomes 50.
        const uint32_t fresh =
            period_delivered_ >= expected ? 0 : uint32_t(expected - period_delivered_) * 1000u / expected;
        loss_ = (loss_ + fresh) / 2;
        period_first_ = last_delivered_;
        period_delivered_ = 0;
    }
    period_start_ = now;
    return loss_;
}

}  // namespace sipua
