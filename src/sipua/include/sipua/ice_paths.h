#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/net_address.h"
#include "sipua/sdp_stream.h"
#include "sipua/sip_clock.h"
#include "sipua/stun_message.h"

namespace sipua {

// One remote address the media may take, with its check counters and round-trip time.
struct rtp_path {
    enum state_value : uint32_t { free = 0, fresh = 1, checking = 2, working = 3 };
    enum kind_value : uint32_t { unknown = 0, direct = 1, relayed = 4 };

    uint32_t state = free;
    uint32_t kind = unknown;
    uint16_t mask = 0;  // 1 audio, 2 video
    sock_address remote;
    uint32_t generation = 0;
    uint32_t priority = 0;
    uint32_t datagrams = 0;
    uint32_t rtp = 0;
    uint32_t responses = 0;
    uint32_t requests = 0;
    uint32_t checks_sent = 0;
    uint32_t responses_sent = 0;
    uint32_t smoothed_rtt = 256000;  // ms x 256, at most 1000 ms
    uint32_t score = 0;
    uint64_t last_check = 0;

    uint32_t round_trip_time() const { return smoothed_rtt / 256; }
    // Up by a sixteenth of the difference, down at once; returns the previous value (ms).
    uint32_t update_round_trip_time(uint32_t sample_ms);
    bool is_connected() const { return state == working; }
    // First sample as it is, later ones half and half (the check responses' rule).
    void take_response_rtt(uint32_t sample_ms);
};

// The path one medium uses.
struct media_route {
    rtp_path* default_path = nullptr;
    rtp_path* selected = nullptr;
    uint16_t policy = 3;  // 1-5, see docs/sipua.md
    uint64_t last_check = 0;
};

// The connectivity checks of one RTP session: up to ten paths, one per offered remote address,
// checked with STUN Binding requests, one selected per medium by round-trip time and the route
// policy; ICE's roles, tie-breakers, 487 and USE-CANDIDATE. Runs on the session's worker only.
class ice_paths {
public:
    static constexpr size_t path_count = 10;
    enum medium : int { audio = 1, video = 2 };

    // Where checks and answers go.
    class transport {
    public:
        // Bytes sent.
        virtual int send_check(const uint8_t* data, size_t length, const sock_address& to) = 0;

    protected:
        ~transport() = default;
    };

    ice_paths(const sip_clock& clock, transport& out) : clock_(clock), out_(out) {}

    void set_policies(uint16_t audio_policy, uint16_t video_policy);
    // A new round of checks for the remote description (video may be null); `controlling` from
    // the start flags; in AVS mode audio follows video. `relay_server`: the relay this side
    // holds an allocation on (null without one), whose path stands for the relay.
    void start(const sip_sdp_stream* remote_audio, const sip_sdp_stream* remote_video, bool controlling,
               bool avs, const sock_address* relay_server = nullptr);
    // The relay path is checked only once a channel through the relay is bound.
    void set_relay_ready(bool ready) { relay_ready_ = ready; }
    rtp_path* relay_path() const { return relay_path_; }
    rtp_path* default_path(medium m) const { return route(m).default_path; }
    // One pacing round (the worker calls it more than 20 ms apart).
    void pace();
    // The path of a source address (cached), or null.
    rtp_path* find(const sock_address& from);
    rtp_path* find_or_add(const sock_address& from);
    // A STUN datagram from `path`.
    void on_stun(rtp_path& path, const uint8_t* data, size_t length);

    rtp_path* selected(medium m) const { return route(m).selected; }
    uint32_t role() const { return role_; }
    uint64_t tie_breaker() const { return tie_breaker_; }
    // Tests pick the tie-breakers of both sides.
    void set_tie_breaker(uint64_t value) { tie_breaker_ = value; }
    const rtp_path& path(size_t index) const { return paths_[index]; }

private:
    media_route& route(medium m) { return m == audio ? audio_ : video_; }
    const media_route& route(medium m) const { return m == audio ? audio_ : video_; }
    size_t index_of(const rtp_path& path) const { return size_t(&path - paths_); }
    bool policy_allows(const media_route& r, const rtp_path& path) const;
    uint32_t ranked_score(const media_route& r, const rtp_path& path) const;
    rtp_path* choose_and_send(medium m);
    void send_check(rtp_path& path, bool use_candidate);
    void on_request(rtp_path& path, const uint8_t* data, size_t length);
    // The response's path when its transaction id names it; null (and logged) otherwise.
    rtp_path* answered_path(rtp_path& path, const uint8_t* data, size_t length, const char* what);
    void switch_role();
    void seed_tie_breaker();
    void log_path(const char* what, const rtp_path& path, uint32_t index, int rtt);

    const sip_clock& clock_;
    transport& out_;
    rtp_path paths_[path_count];
    rtp_path* last_source_ = nullptr;
    rtp_path* relay_path_ = nullptr;
    bool relay_ready_ = false;
    media_route audio_;
    media_route video_;
    uint32_t generation_ = 0;
    uint32_t role_ = ice_role_controlled;
    uint64_t tie_breaker_ = 0;
    uint8_t role_generation_ = 0;
    uint32_t active_ = 0;  // 1 audio, 2 video
    bool avs_ = false;
};

// A path's address as "%s:%u" (IPv4) or "[%s]:%u" (IPv6).
void path_text(const sock_address& address, char* text, size_t size);

}  // namespace sipua
