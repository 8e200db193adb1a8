#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sipua/rtp_sender.h"
#include "sipua/sip_clock.h"

namespace sipua {

struct rtp_path;

// What `if_rtp_stat::get_line_stats` hands out: two texts the line leaves zero, then its figures.
struct utcp_line_stats {
    char address[100];
    char type[12];
    uint32_t round_trip_time;   // of the path, ms
    uint32_t oldest_age;        // of the oldest unacknowledged node, ms
    uint32_t in_flight;         // nodes
    uint32_t window;            // nodes
    uint32_t send_gap;          // average gap between data sends, ms
    uint32_t retransmit_rate;   // bytes per second
    uint32_t duplicate_rate;    // bytes received again per second
    uint32_t quality;           // 0-5
};

// A datagram the line may take: RTP version 2, payload type 122, at least the 12-byte header and
// a CRC-32 (bytes 4-7, little-endian, computed with them zero) that matches.
bool utcp_datagram_intact(const uint8_t* data, size_t length);

// A small reliable, ordered byte stream over the RTP session's video path: numbered data
// packets, a cumulative acknowledgement with a selective bitmap, retransmission after a timeout
// or once later packets were acknowledged, pacing with a window and a send interval that follow
// the acknowledgement rate, and a control message carried beside the data. Its packets look like
// RTP of payload type 122 and go out through `if_rtp_transfer::send_video`. Worker thread only.
class utcp_line_impl {
public:
    static constexpr size_t packet_size = 960;
    static constexpr size_t node_size = 920;
    static constexpr size_t control_size = 200;

    utcp_line_impl(if_rtp_transfer& transfer, const sip_clock& clock);
    ~utcp_line_impl();
    utcp_line_impl(const utcp_line_impl&) = delete;
    utcp_line_impl& operator=(const utcp_line_impl&) = delete;

    const utcp_line_stats& stats() const { return stats_; }
    // One datagram already found intact: its control, data and acknowledgement chunks.
    void input(const uint8_t* data, size_t length);
    // Sends at most one packet; false when no path is usable or nothing was sent.
    bool pump();
    // Bytes taken into the node being filled (0 while it is full and not yet sent).
    size_t write(const uint8_t* data, size_t length);
    // Whole items only: fewer bytes in order than `item_size` x `count` lower the count.
    size_t read(uint8_t* buffer, size_t item_size, size_t count);
    // At most 200 bytes (else 0), sent with the next packet.
    size_t set_control(const uint8_t* data, size_t length);
    // The last control data received, cleared by the read.
    size_t get_control(uint8_t* buffer, size_t size);

    // Chunks that did not fit the datagram they came in.
    uint32_t cut_chunks() const { return cut_chunks_; }
    uint32_t retransmission_timeout() const { return rto_; }
    uint32_t send_interval() const { return interval_; }

private:
    struct send_node {
        uint64_t send_time = 0;
        uint64_t created = 0;
        uint16_t flags = 0;
        uint16_t sequence = 0;
        uint16_t length = 0;
        uint8_t data[node_size];
    };
    struct receive_node {
        uint16_t sequence = 0;
        std::vector<uint8_t> data;
    };
    enum node_flag : uint16_t { retransmitted = 1, acknowledged = 2, lost = 4 };

    uint64_t now() const { return clock_.now(); }
    std::unique_ptr<send_node> take_node();
    void give_back(std::unique_ptr<send_node> node);
    void receive(uint16_t sequence, const uint8_t* data, size_t length);
    void acknowledge(uint16_t base, const uint8_t* bitmap, size_t bitmap_length);
    size_t build_acknowledgement(uint8_t* at, bool carries_chunk);
    send_node* choose_data();
    void node_sent(send_node* node, bool again);
    void estimate(uint64_t elapsed);
    void receive_rates(uint64_t elapsed);
    bool send_packet();

    if_rtp_transfer& transfer_;
    const sip_clock& clock_;
    utcp_line_stats stats_{};
    uint32_t sender_id_ = 0;
    uint32_t cut_chunks_ = 0;

    // Receiving.
    std::deque<receive_node> in_order_;
    size_t read_offset_ = 0;
    size_t in_order_bytes_ = 0;
    std::deque<receive_node> out_of_order_;  // by distance from `expected_`
    uint16_t expected_ = 0;
    uint32_t to_acknowledge_ = 0;
    uint64_t last_acknowledgement_ = 0;
    uint64_t duplicate_bytes_ = 0;
    uint32_t freshness_ = 0;
    uint64_t last_in_order_ = 0;
    uint32_t duplicate_rate_ = 0;
    uint64_t receive_period_start_ = 0;
    uint16_t received_generation_ = 0;
    std::vector<uint8_t> received_control_;

    // Sending.
    std::vector<std::unique_ptr<send_node>> pool_;
    std::deque<std::unique_ptr<send_node>> in_flight_;
    std::unique_ptr<send_node> ready_;
    std::unique_ptr<send_node> filling_;
    uint16_t next_sequence_ = 0;
    const rtp_path* last_path_ = nullptr;
    rtp_path* path_ = nullptr;
    uint32_t rto_ = 1000;
    bool consider_retransmission_ = false;
    uint16_t last_base_ = 0;
    bool started_ = false;
    uint64_t last_round_ = 0;
    uint64_t last_receive_round_ = 0;
    uint64_t last_data_sent_ = 0;
    uint32_t window_ = 30;
    uint32_t in_flight_snapshot_ = 0;
    bool window_limited_ = false;
    uint32_t rounds_below_half_ = 0;
    uint32_t interval_ = 16;
    uint32_t gap2_ = 16;
    uint64_t bytes_sent_ = 0, bytes_acknowledged_ = 0, bytes_retransmitted_ = 0;
    uint64_t sent_snapshot_ = 0, acknowledged_snapshot_ = 0, retransmitted_snapshot_ = 0;
    uint64_t send_rate_ = 0, acknowledged_rate_ = 0, retransmit_rate_ = 0;
    // The packet being sent: its bytes, and the node it carries (into the in-flight list for a
    // retransmission, else `carried_new_`, null without data).
    uint8_t packet_[packet_size];
    size_t packet_length_ = 0;
    send_node* carried_ = nullptr;
    std::unique_ptr<send_node> carried_new_;
    uint16_t control_generation_ = 0;
    bool control_pending_ = false;
    std::vector<uint8_t> control_;
};

}  // namespace sipua
