#include "sipua/utcp_line.h"

#include <algorithm>
#include <cstring>
#include <openssl/rand.h>

#include "sipua/byte_order.h"
#include "sipua/checksums.h"
#include "sipua/debug_print.h"
#include "sipua/ice_paths.h"

namespace sipua {

namespace {

constexpr size_t header_size = 12;
constexpr uint8_t payload_type = 122;
constexpr uint16_t chunk_control = 0xC000;
constexpr uint16_t chunk_data = 0x4000;
constexpr uint16_t chunk_acknowledgement = 0x6000;
constexpr size_t pool_size = 40;
constexpr size_t data_room = 36;          // data joins a packet only while it holds at most this
constexpr size_t acknowledgement_room = 12;
constexpr size_t bitmap_bytes = 8;
constexpr uint16_t window_distance = 400;  // farther ahead is dropped as duplicate
constexpr uint16_t stale_base = 1000;
constexpr uint32_t largest_window = 499;
constexpr uint64_t estimator_ms = 255;
constexpr uint64_t receive_rates_ms = 500;
constexpr uint64_t oldest_limit_ms = 1000;
constexpr uint64_t fill_limit_ms = 100;

uint16_t little16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

void write_little16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

constexpr size_t largest_datagram = 4000;  // a received datagram's bound (net_packet)

// The CRC-32 of the datagram with its CRC field zero.
uint32_t crc_of(const uint8_t* data, size_t length) {
    uint8_t copy[largest_datagram];
    if (length > sizeof copy) return 0;
    std::memcpy(copy, data, length);
    std::memset(copy + 4, 0, 4);
    return crc32_compute(copy, length);
}

// The per-second rate of `bytes` over `elapsed` ms, smoothed into `rate` for short rounds.
uint64_t smoothed_rate(uint64_t bytes, uint64_t elapsed, uint64_t rate) {
    const uint64_t instant = bytes * 1000 / elapsed;
    const uint64_t weight = elapsed / 4;
    return weight < 256 ? (instant * weight + rate * (256 - weight)) / 256 : instant;
}

}  // namespace

bool utcp_datagram_intact(const uint8_t* data, size_t length) {
    if (!data || length < header_size || length > largest_datagram) return false;
    if ((data[0] & 0xC0) != 0x80 || (data[1] & 0x7F) != payload_type) return false;
    const uint32_t carried = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                             uint32_t(data[7]) << 24;
    return crc_of(data, length) == carried;
}

utcp_line_impl::utcp_line_impl(if_rtp_transfer& transfer, const sip_clock& clock)
    : transfer_(transfer), clock_(clock) {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&sender_id_), sizeof sender_id_) != 1) sender_id_ = 0;
    for (size_t i = 0; i < pool_size; ++i) pool_.push_back(std::make_unique<send_node>());
}

utcp_line_impl::~utcp_line_impl() = default;

std::unique_ptr<utcp_line_impl::send_node> utcp_line_impl::take_node() {
    if (pool_.empty()) return std::make_unique<send_node>();
    std::unique_ptr<send_node> node = std::move(pool_.back());
    pool_.pop_back();
    return node;
}

void utcp_line_impl::give_back(std::unique_ptr<send_node> node) {
    // Nodes beyond the pool's size came from the heap and go back to it.
    if (pool_.size() < pool_size) pool_.push_back(std::move(node));
}

void utcp_line_impl::input(const uint8_t* data, size_t length) {
    size_t at = header_size;
    while (at + 2 <= length) {
        const uint16_t header = read_be16(data + at);
        const size_t size = header & 0x1FFF;
        if (size > length - at - 2) {
            ++cut_chunks_;
            return;
        }
        const uint8_t* payload = data + at + 2;
        switch (header & 0xE000) {
            case chunk_data:
                if ((data[1] & 0x80) && size > 0) receive(little16(data + 2), payload, size);
                break;
            case chunk_acknowledgement:
                if (size >= 2) acknowledge(little16(payload), payload + 2, std::min(size - 2, bitmap_bytes));
                break;
            case chunk_control:
                if (size >= 2) {
                    received_generation_ = read_be16(payload);
                    if (size - 2 <= control_size) received_control_.assign(payload + 2, payload + size);
                }
                break;
            default:
                break;  // unknown chunks are skipped
        }
        at += 2 + size;
    }
}

void utcp_line_impl::receive(uint16_t sequence, const uint8_t* data, size_t length) {
    ++to_acknowledge_;
    if (sequence == expected_) {
        in_order_.push_back({sequence, std::vector<uint8_t>(data, data + length)});
        in_order_bytes_ += length;
        ++expected_;
        while (!out_of_order_.empty() && out_of_order_.front().sequence == expected_) {
            in_order_bytes_ += out_of_order_.front().data.size();
            in_order_.push_back(std::move(out_of_order_.front()));
            out_of_order_.pop_front();
            ++expected_;
        }
        last_in_order_ = now();
        return;
    }
    const uint16_t distance = uint16_t(sequence - expected_);
    const auto waiting = std::find_if(out_of_order_.begin(), out_of_order_.end(), [&](const receive_node& node) {
        return uint16_t(node.sequence - expected_) >= distance;
    });
    if (distance > window_distance || (waiting != out_of_order_.end() && waiting->sequence == sequence)) {
        duplicate_bytes_ += length;
        return;
    }
    out_of_order_.insert(waiting, {sequence, std::vector<uint8_t>(data, data + length)});
}

size_t utcp_line_impl::build_acknowledgement(uint8_t* at, bool carries_chunk) {
    if (to_acknowledge_ == 0) return 0;
    const uint64_t interval = carries_chunk ? 20 : !out_of_order_.empty() ? 40 : 60;
    if (now() - last_acknowledgement_ < interval) return 0;
    uint8_t bitmap[bitmap_bytes] = {};
    size_t largest = 0;
    bool any = false;
    for (const receive_node& node : out_of_order_) {
        const size_t distance = uint16_t(node.sequence - expected_);
        if (distance >= bitmap_bytes * 8) break;
        bitmap[distance / 8] |= uint8_t(1u << (distance % 8));
        largest = distance;
        any = true;
    }
    const size_t bitmap_length = any ? largest / 8 + 1 : 1;
    write_be16(at, uint16_t(chunk_acknowledgement | (2 + bitmap_length)));
    write_little16(at + 2, expected_);
    std::memcpy(at + 4, bitmap, bitmap_length);
    to_acknowledge_ = (to_acknowledge_ - 1) / 2;
    last_acknowledgement_ = now();
    return 4 + bitmap_length;
}

void utcp_line_impl::acknowledge(uint16_t base, const uint8_t* bitmap, size_t bitmap_length) {
    if (in_flight_.empty() || uint16_t(base - last_base_) >= stale_base) return;
    last_base_ = base;
    const uint16_t first = in_flight_.front()->sequence;
    const size_t count = in_flight_.size();
    const size_t covered = uint16_t(base - first);
    if (covered > count) return;
    size_t newly = 0;
    send_node* sample = nullptr;
    size_t sample_index = 0;
    const auto take = [&](size_t index) {
        send_node& node = *in_flight_[index];
        if (node.flags & acknowledged) return;
        node.flags |= acknowledged;
        newly += node.length;
        if (!(node.flags & retransmitted)) {
            sample = &node;
            sample_index = index;
        }
    };
    for (size_t i = 0; i < covered; ++i) take(i);
    bool consistent = true;
    for (size_t byte = 0; byte < bitmap_length && consistent; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (!(bitmap[byte] & (1u << bit))) continue;
            const uint16_t sequence = uint16_t(base + 8 * byte + bit);
            const size_t index = uint16_t(sequence - first);
            if (index >= count) continue;
            if (in_flight_[index]->sequence != sequence) {
                consistent = false;
                break;
            }
            take(index);
        }
    }
    const uint64_t at = now();
    if (sample) {
        const uint64_t s = at - sample->send_time;
        if (path_) path_->update_round_trip_time(uint32_t(std::min<uint64_t>(s, 0xFFFFFFFF)));
        for (size_t i = 0; i < sample_index; ++i) {
            send_node& node = *in_flight_[i];
            if (!(node.flags & acknowledged) && at - node.send_time > s + s / 2 + 60) node.flags |= lost;
        }
        const uint64_t e = s + s / 2 + 160;
        if (e >= rto_)
            rto_ = uint32_t(std::min<uint64_t>(e, 0xFFFFFFFF));
        else
            rto_ -= uint32_t((rto_ - e) / 32);
    }
    if (packet_length_ > 0 && carried_ && !carried_new_ && (carried_->flags & acknowledged)) {
        packet_length_ = 0;
        carried_ = nullptr;
    }
    while (!in_flight_.empty() && (in_flight_.front()->flags & acknowledged)) {
        give_back(std::move(in_flight_.front()));
        in_flight_.pop_front();
    }
    bytes_acknowledged_ += newly;
    if (window_limited_ && in_flight_.size() < window_) {
        window_limited_ = false;
        if (retransmit_rate_ == 0 && window_ < largest_window) ++window_;
    }
    in_flight_snapshot_ = uint32_t(in_flight_.size());
}

size_t utcp_line_impl::write(const uint8_t* data, size_t length) {
    if (!data || length == 0) return 0;
    if (!filling_) {
        filling_ = take_node();
        filling_->flags = 0;
        filling_->length = 0;
        filling_->sequence = next_sequence_++;
        filling_->created = now();
    }
    const size_t taken = std::min(length, node_size - filling_->length);
    std::memcpy(filling_->data + filling_->length, data, taken);
    filling_->length = uint16_t(filling_->length + taken);
    return taken;
}

size_t utcp_line_impl::read(uint8_t* buffer, size_t item_size, size_t count) {
    if (!buffer || item_size == 0) return 0;
    const size_t available = in_order_bytes_ - read_offset_;
    count = std::min(count, available / item_size);
    if (count == 0) return 0;
    size_t wanted = count * item_size;
    while (wanted > 0) {
        if (in_order_.empty()) {
            debug_print("utcp_receiver::read() unexpect, ret: %u\n", unsigned(count));
            in_order_bytes_ = read_offset_ = 0;
            return 0;
        }
        receive_node& head = in_order_.front();
        const size_t part = std::min(wanted, head.data.size() - read_offset_);
        std::memcpy(buffer, head.data.data() + read_offset_, part);
        buffer += part;
        wanted -= part;
        read_offset_ += part;
        if (read_offset_ == head.data.size()) {
            in_order_bytes_ -= head.data.size();
            read_offset_ = 0;
            in_order_.pop_front();
        }
    }
    return count;
}

size_t utcp_line_impl::set_control(const uint8_t* data, size_t length) {
    if (length > control_size) return 0;
    if (!control_pending_) ++control_generation_;
    control_.assign(data, data + length);
    control_pending_ = true;
    return length;
}

size_t utcp_line_impl::get_control(uint8_t* buffer, size_t size) {
    const size_t copied = std::min(size, received_control_.size());
    if (copied > 0) std::memcpy(buffer, received_control_.data(), copied);
    received_control_.clear();
    return copied;
}

utcp_line_impl::send_node* utcp_line_impl::choose_data() {
    const uint64_t at = now();
    const uint64_t since = at - last_data_sent_;
    if (since <= interval_ / 4 || since + gap2_ / 2 < interval_) return nullptr;
    consider_retransmission_ = !consider_retransmission_;
    if (consider_retransmission_) {
        for (auto& node : in_flight_) {
            if ((node->flags & lost) && !(node->flags & acknowledged)) return node.get();
        }
        for (auto& node : in_flight_) {
            if (node->flags & acknowledged) continue;
            if (at - node->send_time > rto_) {
                node->flags |= lost;
                return node.get();
            }
            break;
        }
    }
    for (auto& node : in_flight_) {
        if (node->flags & acknowledged) continue;
        if (at - node->send_time > oldest_limit_ms) return nullptr;
        break;
    }
    if (in_flight_.size() >= window_) {
        window_limited_ = true;
        return nullptr;
    }
    if (!ready_ && filling_ && (filling_->length == node_size || at - filling_->created > fill_limit_ms))
        ready_ = std::move(filling_);
    if (!ready_) return nullptr;
    carried_new_ = std::move(ready_);
    return carried_new_.get();
}

void utcp_line_impl::node_sent(send_node* node, bool again) {
    const uint64_t at = now();
    node->send_time = at;
    if (again) {
        node->flags = uint16_t((node->flags | retransmitted) & ~lost);
        bytes_retransmitted_ += node->length;
    } else {
        in_flight_.push_back(std::move(carried_new_));
    }
    const uint64_t gap = at - last_data_sent_;
    if (gap < 500) gap2_ = uint32_t(gap2_ / 2 + gap);
    last_data_sent_ = at;
    bytes_sent_ += node->length;
}

bool utcp_line_impl::send_packet() {
    if (packet_length_ == 0) {
        uint8_t* p = packet_;
        p[0] = 0x80;
        p[1] = payload_type;
        write_little16(p + 2, 0);
        std::memset(p + 4, 0, 4);
        std::memcpy(p + 8, &sender_id_, 4);
        size_t length = header_size;
        if (control_pending_) {
            write_be16(p + length, uint16_t(chunk_control | (2 + control_.size())));
            write_be16(p + length + 2, control_generation_);
            if (!control_.empty()) std::memcpy(p + length + 4, control_.data(), control_.size());
            length += 4 + control_.size();
            control_pending_ = false;
        }
        carried_ = length <= data_room ? choose_data() : nullptr;
        if (carried_) {
            p[1] = uint8_t(payload_type | 0x80);
            write_little16(p + 2, carried_->sequence);
            write_be16(p + length, uint16_t(chunk_data | carried_->length));
            std::memcpy(p + length + 2, carried_->data, carried_->length);
            length += 2 + carried_->length;
        }
        if (packet_size - length >= acknowledgement_room) length += build_acknowledgement(p + length, length > header_size);
        if (length == header_size) return false;
        const uint32_t crc = crc_of(p, length);
        p[4] = uint8_t(crc);
        p[5] = uint8_t(crc >> 8);
        p[6] = uint8_t(crc >> 16);
        p[7] = uint8_t(crc >> 24);
        packet_length_ = length;
    }
    const int sent = transfer_.send_video(packet_, packet_length_);
    if (sent < int(packet_length_)) return false;
    if (carried_) node_sent(carried_, !carried_new_);
    carried_ = nullptr;
    packet_length_ = 0;
    return true;
}

void utcp_line_impl::estimate(uint64_t elapsed) {
    send_rate_ = smoothed_rate(bytes_sent_ - sent_snapshot_, elapsed, send_rate_);
    const uint64_t acknowledged_round = bytes_acknowledged_ - acknowledged_snapshot_;
    acknowledged_rate_ = smoothed_rate(acknowledged_round, elapsed, acknowledged_rate_);
    retransmit_rate_ = smoothed_rate(bytes_retransmitted_ - retransmitted_snapshot_, elapsed, retransmit_rate_);
    sent_snapshot_ = bytes_sent_;
    acknowledged_snapshot_ = bytes_acknowledged_;
    retransmitted_snapshot_ = bytes_retransmitted_;
    if (acknowledged_round == 0) return;
    if (window_ > 10 && in_flight_snapshot_ < window_ / 2)
        ++rounds_below_half_;
    else
        rounds_below_half_ = 0;
    if (retransmit_rate_ == 0) {
        if (2000 / ((acknowledged_rate_ + acknowledged_round) / node_size + 1) < interval_ && interval_ > 2)
            --interval_;
        if (rounds_below_half_ >= 10) {
            rounds_below_half_ = 0;
            --window_;
        }
    } else if (retransmit_rate_ > send_rate_ / 8) {
        if (2000 / (acknowledged_rate_ / node_size + 1) > interval_ && interval_ < 110) ++interval_;
        if (in_flight_snapshot_ > 10 && in_flight_snapshot_ <= window_) --window_;
    }
}

void utcp_line_impl::receive_rates(uint64_t elapsed) {
    duplicate_rate_ = uint32_t((duplicate_bytes_ * 1000 / elapsed + duplicate_rate_) / 2);
    duplicate_bytes_ = 0;
    const uint64_t silence = (now() - last_in_order_) / 25;
    uint32_t level = silence >= 40 ? 0 : uint32_t(40 - silence);
    if (!out_of_order_.empty()) level /= 2;
    freshness_ = (level + freshness_) / 2;
}

bool utcp_line_impl::pump() {
    rtp_path* path = transfer_.selected_video_path();
    if (!path || !path->is_connected()) return false;
    if (path != last_path_) {
        rto_ = path->round_trip_time() + 100;
        last_path_ = path;
    }
    path_ = path;
    const uint64_t at = now();
    uint64_t oldest = 0;
    for (const auto& node : in_flight_) {
        if (node->flags & acknowledged) continue;
        oldest = at - node->send_time;
        break;
    }
    if (!started_) {
        started_ = true;
        last_round_ = last_receive_round_ = at;
    } else if (at - last_round_ >= estimator_ms) {
        estimate(at - last_round_);
        last_round_ = at;
        if (at - last_receive_round_ >= receive_rates_ms) {
            receive_rates(at - last_receive_round_);
            last_receive_round_ = at;
        }
        stats_.round_trip_time = path->round_trip_time();
        stats_.oldest_age = uint32_t(oldest);
        stats_.in_flight = uint32_t(in_flight_.size());
        stats_.window = window_;
        stats_.send_gap = gap2_ / 2;
        stats_.retransmit_rate = uint32_t(retransmit_rate_);
        stats_.duplicate_rate = duplicate_rate_;
        stats_.quality = std::min<uint32_t>(freshness_ / 8, 5);
    }
    return send_packet();
}

}  // namespace sipua
