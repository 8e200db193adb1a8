#include "sipua/ice_paths.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <openssl/rand.h>

#include "sipua/byte_order.h"
#include "sipua/debug_print.h"

namespace sipua {

namespace {

// Our checks' transaction ids start so; the rest names the path, its kind and mask, the send
// time and the role generation, so that responses need no table of open transactions.
constexpr uint8_t id_prefix[4] = {0x70, 0x32, 0x70, 0x00};
constexpr uint32_t max_rtt = 256000;  // 1000 ms in 1/256 ms
constexpr uint64_t checks_last_ms = 1000;
constexpr uint32_t policy_bonus = 0x10000;

bool ours(const uint8_t transaction[12]) {
    return std::memcmp(transaction, id_prefix, sizeof id_prefix) == 0;
}

// The socket address of an SDP address entry; family 0 when its text is no literal.
sock_address sdp_socket_address(const sdp_address& entry) {
    sock_address address;
    const char* text = entry.text.c_str();
    if (!text) return address;
    if (ipv4_from_text(text, reinterpret_cast<uint8_t*>(&address.v4.sin_addr))) {
        address.v4.sin_family = AF_INET;
        address.v4.sin_port = htons(entry.rtp_port);
    } else if (ipv6_from_text(text, address.v6.sin6_addr.s6_addr)) {
        address.v6.sin6_family = AF_INET6;
        address.v6.sin6_port = htons(entry.rtp_port);
    }
    return address;
}

}  // namespace

uint32_t rtp_path::update_round_trip_time(uint32_t sample_ms) {
    const uint32_t previous = smoothed_rtt;
    const uint32_t sample = std::min<uint64_t>(uint64_t(sample_ms) * 256, max_rtt);
    smoothed_rtt = sample > smoothed_rtt ? smoothed_rtt + (sample - smoothed_rtt) / 16 : sample;
    return previous / 256;
}

void rtp_path::take_response_rtt(uint32_t sample_ms) {
    const uint32_t sample = std::min<uint64_t>(uint64_t(sample_ms) * 256, max_rtt);
    smoothed_rtt = responses == 0 ? sample : (smoothed_rtt + sample) / 2;
}

void path_text(const sock_address& address, char* text, size_t size) {
    char host[64] = "?";
    if (address.family() == AF_INET) {
        ipv4_to_text(reinterpret_cast<const uint8_t*>(&address.v4.sin_addr), host, sizeof host);
        std::snprintf(text, size, "%s:%u", host, unsigned(address.port()));
    } else {
        ipv6_to_text(address.v6.sin6_addr.s6_addr, host, sizeof host);
        std::snprintf(text, size, "[%s]:%u", host, unsigned(address.port()));
    }
}

void ice_paths::set_policies(uint16_t audio_policy, uint16_t video_policy) {
    audio_.policy = audio_policy;
    video_.policy = video_policy;
}

rtp_path* ice_paths::find(const sock_address& from) {
    if (last_source_ && last_source_->state != rtp_path::free && addresses_equal(last_source_->remote, from))
        return last_source_;
    last_source_ = nullptr;
    for (rtp_path& path : paths_) {
        if (path.state != rtp_path::free && addresses_equal(path.remote, from)) {
            last_source_ = &path;
            break;
        }
    }
    return last_source_;
}

rtp_path* ice_paths::find_or_add(const sock_address& from) {
    if (rtp_path* known = find(from)) return known;
    if (from.family() != AF_INET && from.family() != AF_INET6) return nullptr;
    for (rtp_path& path : paths_) {
        if (path.state != rtp_path::free) continue;
        path = rtp_path{};
        path.remote = from;
        path.state = rtp_path::fresh;
        path.generation = generation_;
        return &path;
    }
    return nullptr;
}

void ice_paths::start(const sip_sdp_stream* remote_audio, const sip_sdp_stream* remote_video,
                      bool controlling, bool avs, const sock_address* relay_server) {
    ++generation_;
    audio_.default_path = audio_.selected = nullptr;
    video_.default_path = video_.selected = nullptr;
    last_source_ = nullptr;
    relay_path_ = nullptr;
    avs_ = avs;
    if (relay_server && (relay_path_ = find_or_add(*relay_server))) {
        relay_path_->kind = rtp_path::relayed;
        relay_path_->mask = audio | video;
        relay_path_->generation = generation_;
        const bool favoured = audio_.policy == 2 || audio_.policy == 5 || video_.policy == 2 || video_.policy == 5;
        relay_path_->priority = favoured ? policy_bonus : 0;
    }
    const auto offer = [&](const sip_sdp_stream* stream, uint16_t bit, media_route& r) {
        size_t offered = 0;
        for (size_t i = 0; stream && i < stream->address_count(); ++i) {
            rtp_path* path = find_or_add(sdp_socket_address(stream->address(i)));
            if (!path) continue;
            path->mask |= bit;
            path->state = rtp_path::fresh;
            path->generation = generation_;
            if (!r.default_path) r.default_path = path;
            ++offered;
        }
        return offered;
    };
    const size_t video_offered = offer(remote_video, video, video_);
    const size_t audio_offered = offer(remote_audio, audio, audio_);
    for (rtp_path& path : paths_) {
        if (path.state != rtp_path::free && path.generation != generation_) path = rtp_path{};
    }
    seed_tie_breaker();
    role_ = controlling ? ice_role_controlling : ice_role_controlled;
    audio_.last_check = video_.last_check = clock_.now();

    // Relayed only (policy 2) with a relay of our own goes through it: sending to the peer's
    // relayed address straight from here would need a permission the peer's relay cannot have.
    // A peer's only address is taken without checks, so nothing would ever mark it working: it
    // counts as connected at once, or the reliable line (which sends on a connected path only)
    // would carry nothing in a call to a peer with one address. The relay path still waits for
    // its check once its channel is bound.
    const auto unchecked = [&](media_route& r) {
        if (r.policy == 2 && relay_path_) return relay_path_;
        if (r.default_path) r.default_path->state = rtp_path::working;
        return r.default_path;
    };
    active_ = video_offered > 0 ? video : 0;
    if (!avs_) {
        if (audio_offered >= 2 && audio_.policy != 2)
            active_ |= audio;
        else
            audio_.selected = unchecked(audio_);
    }
    if (video_offered < 2 || video_.policy == 2) {
        video_.selected = unchecked(video_);
        active_ &= ~uint32_t(video);
    }
}

void ice_paths::seed_tie_breaker() {
    uint32_t address_xor = 0;
    uint32_t port_value = 0;
    for (const rtp_path& path : paths_) {
        if (path.state == rtp_path::free) continue;
        const uint8_t* bytes = path.remote.family() == AF_INET6
                                   ? path.remote.v6.sin6_addr.s6_addr + 12
                                   : reinterpret_cast<const uint8_t*>(&path.remote.v4.sin_addr);
        address_xor ^= read_be32(bytes);
        port_value = (port_value << 1) ^ path.remote.port();
    }
    const uint32_t seed[3] = {uint32_t(clock_.now()), address_xor, port_value & 0xFFFF};
    RAND_seed(seed, sizeof seed);
    uint8_t drawn[8] = {};
    if (RAND_bytes(drawn, sizeof drawn) == 1) tie_breaker_ = read_be64(drawn);
    role_generation_ = uint8_t(seed[0] ^ seed[1] ^ seed[2]);
}

bool ice_paths::policy_allows(const media_route& r, const rtp_path& path) const {
    if (r.policy == 1) return path.kind != rtp_path::relayed;
    if (r.policy == 2) return path.kind != rtp_path::direct;
    return true;
}

uint32_t ice_paths::ranked_score(const media_route& r, const rtp_path& path) const {
    const bool bonus =
        (r.policy == 4 && path.kind == rtp_path::direct) || (r.policy == 5 && path.kind == rtp_path::relayed);
    return path.score + (bonus ? policy_bonus : 0);
}

void ice_paths::pace() {
    const uint64_t now = clock_.now();
    rtp_path* const audio_before = audio_.selected;
    if (active_) {
        for (rtp_path& path : paths_) {
            if (path.state != rtp_path::working) continue;
            const int unanswered = int(path.checks_sent) - int(path.responses);
            const int shift = std::clamp(unanswered, 0, 20);
            path.score = 10000 / ((path.round_trip_time() + 1) << shift);
        }
    }
    for (const medium m : {audio, video}) {
        if (!(active_ & uint32_t(m))) continue;
        media_route& r = route(m);
        rtp_path* chosen = choose_and_send(m);
        r.selected = chosen;
        if (now - r.last_check <= checks_last_ms) continue;
        active_ &= ~uint32_t(m);
        if (!chosen) {
            r.selected = r.default_path;
        } else if (role_ == ice_role_controlling) {
            send_check(*chosen, true);
            send_check(*chosen, true);
        }
    }
    if (avs_) audio_.selected = video_.selected;
    if (audio_.selected != audio_before && audio_.selected) {
        char text[80];
        path_text(audio_.selected->remote, text, sizeof text);
        debug_print(">>> selected path: %s\n", text);
    }
}

rtp_path* ice_paths::choose_and_send(medium m) {
    media_route& r = route(m);
    const uint64_t now = clock_.now();
    rtp_path* candidate = nullptr;
    for (rtp_path& path : paths_) {
        if (path.state == rtp_path::free || !(path.mask & m)) continue;
        if (path.state == rtp_path::fresh) {
            if (&path == relay_path_ && !relay_ready_) continue;
            path.state = rtp_path::checking;
            path.smoothed_rtt = max_rtt;
            path.score = 0;
        }
        if (path.state != rtp_path::checking) continue;
        const uint32_t limit = r.selected ? 3 : 10;
        if (path.checks_sent >= limit || path.last_check == now || !policy_allows(r, path)) continue;
        if (!candidate || path.checks_sent < candidate->checks_sent) candidate = &path;
    }
    if (candidate) {
        send_check(*candidate, false);
        r.last_check = now;
    }
    rtp_path* pick = r.selected;
    for (rtp_path& path : paths_) {
        if (path.state != rtp_path::working || !(path.mask & m) || &path == pick || !policy_allows(r, path))
            continue;
        if (!pick || ranked_score(r, path) > ranked_score(r, *pick)) pick = &path;
    }
    return pick;
}

void ice_paths::send_check(rtp_path& path, bool use_candidate) {
    const uint64_t now = clock_.now();
    const uint32_t index = uint32_t(index_of(path));
    stun_check check;
    std::memcpy(check.transaction, id_prefix, sizeof id_prefix);
    check.transaction[4] = uint8_t(index);
    check.transaction[5] = path.kind == rtp_path::relayed ? 1 : 0;
    check.transaction[6] = uint8_t(path.mask);
    write_be32(check.transaction + 7, uint32_t(now));
    check.transaction[11] = role_generation_;
    check.priority = path.priority;
    check.use_candidate = use_candidate;
    check.role = role_;
    check.tie_breaker = tie_breaker_;
    uint8_t message[64];
    const size_t length = stun_build_check(message, sizeof message, check);
    if (out_.send_check(message, length, path.remote) < int(length))
        debug_print("send_ice_request(%u) send_packet(%u) failed\n", index, unsigned(length));
    ++path.checks_sent;
    path.last_check = now;
    log_path("send_ice_request(%u) to", path, index, -1);
}

void ice_paths::log_path(const char* what, const rtp_path& path, uint32_t index, int rtt) {
    const uint64_t now = clock_.now();
    char text[80];
    path_text(path.remote, text, sizeof text);
    char line[160];
    std::snprintf(line, sizeof line, what, index);
    if (rtt >= 0)
        debug_print("[%u.%u] %s path[%s], rtt=%u(ms)\n", unsigned(now / 1000), unsigned(now % 1000), line,
                    text, unsigned(rtt));
    else
        debug_print("[%u.%u] %s path[%s]\n", unsigned(now / 1000), unsigned(now % 1000), line, text);
}

void ice_paths::on_stun(rtp_path& path, const uint8_t* data, size_t length) {
    switch (stun_classify(data, length)) {
        case stun_request:
            on_request(path, data, length);
            break;
        case stun_success:
            if (rtp_path* answered = answered_path(path, data, length, "on_ice_success_response")) {
                const uint32_t sent = read_be32(data + 8 + 7);
                answered->state = rtp_path::working;
                answered->take_response_rtt(uint32_t(clock_.now()) - sent);
                ++answered->responses;
                log_path("on_ice_success_response from", *answered, 0, int(answered->round_trip_time()));
            }
            break;
        case stun_error_response:
            if (rtp_path* answered = answered_path(path, data, length, "on_ice_error_response")) {
                stun_error error;
                stun_parse_error(data, length, error);
                const bool current = data[8 + 11] == role_generation_;
                if (error.code == 487 && current) {
                    switch_role();
                } else if (error.code != 487 && current) {
                    debug_print("on_ice_error_response() unknown error: %u/%s\n", unsigned(error.code),
                                error.reason);
                    answered->state = rtp_path::free;
                } else {
                    const uint32_t sent = read_be32(data + 8 + 7);
                    answered->state = rtp_path::working;
                    answered->take_response_rtt(uint32_t(clock_.now()) - sent);
                    ++answered->responses;
                    log_path("on_ice_error_response from", *answered, 0, int(answered->round_trip_time()));
                }
            }
            break;
        default:
            break;
    }
}

rtp_path* ice_paths::answered_path(rtp_path& path, const uint8_t* data, size_t length, const char* what) {
    const uint8_t* transaction = data + 8;
    const bool named = length >= stun_header_size && ours(transaction) && transaction[4] < path_count &&
                       &paths_[transaction[4]] == &path;
    if (!named || path.checks_sent == 0 ||
        (path.state != rtp_path::checking && path.state != rtp_path::working)) {
        debug_print("%s() unexpected\n", what);
        return nullptr;
    }
    return &path;
}

void ice_paths::switch_role() {
    role_ = role_ == ice_role_controlling ? ice_role_controlled : ice_role_controlling;
    ++role_generation_;
}

void ice_paths::on_request(rtp_path& path, const uint8_t* data, size_t length) {
    stun_check request;
    if (!stun_parse_check(data, length, request)) return;
    ++path.requests;
    if (ours(request.transaction)) {
        if (path.kind == rtp_path::unknown)
            path.kind = request.transaction[5] ? rtp_path::relayed : rtp_path::direct;
        path.mask |= request.transaction[6];
    } else if (path.mask == 0) {
        path.mask = audio;
    }
    bool conflict = false;
    if (request.role == role_ && role_ == ice_role_controlling) {
        if (tie_breaker_ < request.tie_breaker)
            switch_role();
        else
            conflict = true;
    } else if (request.role == role_ && role_ == ice_role_controlled) {
        if (tie_breaker_ >= request.tie_breaker)
            switch_role();
        else
            conflict = true;
    }
    if (role_ == ice_role_controlled && request.role == ice_role_controlling && request.use_candidate) {
        if (path.mask & video) video_.selected = &path;
        if (path.mask & audio) audio_.selected = &path;
        path.state = rtp_path::working;
    }
    uint8_t answer[80];
    size_t answer_length;
    if (conflict) {
        stun_error error;
        error.code = 487;
        std::strcpy(error.reason, "Role Conflict");
        answer_length = stun_build_error(answer, sizeof answer, request, error);
    } else {
        answer_length = stun_build_success(answer, sizeof answer, request, path.remote);
    }
    log_path("on_ice_request from", path, 0, -1);
    if (answer_length && out_.send_check(answer, answer_length, path.remote) == int(answer_length))
        ++path.responses_sent;
    else
        debug_print("on_ice_request() send_packet(%u) failed\n", unsigned(answer_length));
}

}  // namespace sipua
