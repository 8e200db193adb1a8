#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sipua/codec_registry.h"
#include "sipua/ice_paths.h"
#include "sipua/net_packet.h"
#include "sipua/rtp_channel.h"
#include "sipua/rtp_session.h"
#include "sipua/rtp_stats.h"
#include "sipua/sdp_stream.h"
#include "sipua/sip_clock.h"
#include "sipua/sockets.h"
#include "sipua/stun_client.h"
#include "sipua/worker_thread.h"

namespace sipua {

// Start flags of `rtp_session_impl::start`.
constexpr uint32_t rtp_start_receive = 1;
constexpr uint32_t rtp_start_checks = 2;       // checks, path choice and sending
constexpr uint32_t rtp_start_controlling = 4;  // this side nominates

// The media side of one call: one UDP socket for all its media and checks, the local
// description, codec negotiation against the play library's codecs, the connectivity checks
// (`ice_paths`) and the `rtp_channel` that moves media between the network and the four sample
// queues. A worker thread does all of it; a receiver thread only reads the socket. With a relay
// server set, gathering learns the server-reflexive address and holds a relayed one (the TURN
// client is the call session's thread's while gathering, the worker's once started).
class rtp_session_impl final : public if_rtp_session,
                               public if_rtp_stat,
                               public if_rtp_transfer,
                               private ice_paths::transport,
                               private StunSocket::Callback {
public:
    // Fills up to two IPv4 host addresses (port unset) and returns how many: the seam tests fill.
    // A negative answer holds the gathering (`gather` gives 0), as an open relay request does.
    using host_addresses_source = std::function<int(sock_address out[2])>;
    // Null restores the product's source (getifaddrs: IPv4 interfaces that are up, the loopback
    // only when there is no other).
    static void set_host_addresses_source(host_addresses_source source);

    explicit rtp_session_impl(const codec_registry& codecs = codec_registry::process());
    ~rtp_session_impl();
    rtp_session_impl(const rtp_session_impl&) = delete;
    rtp_session_impl& operator=(const rtp_session_impl&) = delete;

    void set_flag(uint8_t flag) { flag_ = flag; }
    // The audio flag is not kept: audio is always offered.
    void set_media(bool audio, bool video);
    void set_relay_server(const sock_address& server, const char* user, const char* password,
                          uint16_t audio_policy, uint16_t video_policy);
    // Takes each stream with at least one address and one format; true when one was taken.
    bool set_remote_description(const sip_media_pair& remote);
    const sip_media_pair& build_local_description();
    // 1 once the local addresses are final (0 while a relay request is open). Once the worker
    // runs the addresses stay as gathered.
    int gather();
    // The relayed address gathered (family 0: none).
    sock_address relayed_address() const;
    uint32_t received_bit_rate();
    // Stores the flags; starts the worker when it is not running. False when it could not start.
    bool start(uint32_t flags);
    void stop();
    uint16_t port() const { return socket_.port(); }
    bool media_started() const { return media_started_.load(); }
    // What the worker last chose for audio, for tests and logs (family 0: none).
    sock_address selected_audio_path() const;
    uint32_t role() const { return role_.load(); }
    // Tests set both sides' tie-breakers before `start`.
    void set_tie_breaker_for_test(uint64_t value) { tie_breaker_override_ = value; }

    // if_rtp_session
    uint8_t get_flag() override { return flag_; }
    if_rtp_writer* video_writer() override { return &channel_.video_send_queue(); }
    if_rtp_reader* video_reader() override { return &channel_.video_read_queue(); }
    if_rtp_writer* audio_writer() override { return &channel_.audio_send_queue(); }
    if_rtp_reader* audio_reader() override { return &channel_.audio_read_queue(); }
    size_t read_dtmf(char* buffer, size_t size) override { return channel_.read_dtmf(buffer, size); }
    size_t send_dtmf(const char* text, size_t length) override { return channel_.send_dtmf(text, length); }
    int quality_level() override;
    void* query(uint32_t id) override;

    // if_rtp_stat
    bool get_stat_info(rtp_stat_info* out) override;
    bool get_line_stats(utcp_line_stats* out) override;

    // if_rtp_transfer
    int send_audio(const uint8_t* data, size_t length) override;
    int send_video(const uint8_t* data, size_t length) override;
    rtp_path* selected_video_path() override { return checks_.selected(ice_paths::video); }
    // The peer offered "QEL-AVS": all media go over the AVS stream (worker's view).
    bool avs_mode() const { return avs_mode_.load(); }

private:
    int send_check(const uint8_t* data, size_t length, const sock_address& to) override;
    int send_on(const rtp_path* path, const uint8_t* data, size_t length);
    void run();
    void renegotiate();
    void negotiate(const sip_sdp_stream& remote, bool video);
    void dispatch(net_packet& packet);
    void timers();
    void publish_selection();
    void read_relay_answers();
    bool from_relay_server(const sock_address& source) const;
    // A datagram that came through the relay, as if from the relay path.
    void relayed_datagram(const uint8_t* data, size_t length);

    // StunSocket::Callback
    void on_binding_success(StunClientImpl*) override { gather_pending_ &= ~gather_binding; }
    void on_binding_failure(StunClientImpl*) override { gather_pending_ &= ~gather_binding; }
    void on_allocate_success(StunClientImpl*) override { gather_pending_ = 0; }
    void on_allocate_failure(StunClientImpl* client) override;
    void on_allocation_released(StunClientImpl*) override {}
    void on_refresh_failure(StunClientImpl*) override {}
    void on_channel_bound(StunClientImpl*, uint32_t) override;
    void on_channel_bind_failure(StunClientImpl*, uint32_t) override {}
    void on_channel_data(StunClientImpl* client, uint32_t index, const uint8_t* data, size_t length) override;
    void on_data_indication(StunClientImpl* client, const uint8_t* data, size_t length,
                            const sock_address& peer) override;

    static constexpr uint32_t gather_binding = 1;
    static constexpr uint32_t gather_allocation = 2;

    const codec_registry& codecs_;
    std::atomic<uint8_t> flag_{0};
    std::atomic<bool> video_enabled_{false};
    std::atomic<uint32_t> start_flags_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> renegotiation_{false};
    std::atomic<bool> media_started_{false};
    std::atomic<bool> avs_mode_{false};
    std::atomic<uint32_t> role_{0};
    uint64_t tie_breaker_override_ = 0;

    // The remote description as the call session gave it, and the worker's copy.
    mutable std::mutex description_lock_;
    sip_sdp_stream given_audio_;
    sip_sdp_stream given_video_;
    bool given_has_audio_ = false;
    bool given_has_video_ = false;
    sip_sdp_stream remote_audio_;
    sip_sdp_stream remote_video_;
    bool remote_has_audio_ = false;
    bool remote_has_video_ = false;
    sip_sdp_stream local_audio_;
    sip_sdp_stream local_video_;
    sip_media_pair local_;

    std::vector<codec_record> negotiated_audio_;
    std::vector<codec_record> negotiated_video_;

    sip_clock clock_;
    uint64_t last_pace_ = 0;
    udp_socket socket_{false};
    packet_queue packets_;
    udp_receiver receiver_{socket_, packets_};
    rtp_stat_info stat_info_{};
    rtp_stat_counter stats_{stat_info_};
    ice_paths checks_{clock_, *this};
    rtp_channel channel_{clock_, stats_, *this};
    sock_address host_[2];
    uint16_t audio_policy_ = 3;
    uint16_t video_policy_ = 3;
    // The relay: its settings, the client, what gathering learnt.
    sock_address relay_server_;
    counted_string relay_user_;
    counted_string relay_password_;
    std::unique_ptr<StunClientImpl> stun_;
    uint32_t gather_pending_ = 0;
    uint32_t allocate_retries_ = 0;
    sock_address relayed_;
    sock_address mapped_;
    uint32_t relay_channel_ = 0;
    uint64_t last_stun_tick_ = 0;
    // What other threads read: the worker publishes after each statistics round and selection.
    mutable std::mutex selection_lock_;
    sock_address selected_audio_;
    rtp_stat_info published_info_{};
    utcp_line_stats published_line_{};
    worker_thread worker_;
};

}  // namespace sipua
