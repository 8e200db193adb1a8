/*
 * Runs one RTP session over a single socket: it gathers local addresses, describes them together
 * with the codecs, and moves media, path checks and relay traffic. Before start(), the caller
 * polls gather() until it returns 1, and gather() reads the socket itself; afterwards the worker
 * in run() takes datagrams from packets_ and drives the timers. Callers hand over descriptions
 * under description_lock_ and raise renegotiation_, which the worker picks up. Statistics and the
 * selected path go the other way, as copies under selection_lock_.
 */
#include "sipua/rtp_session_impl.h"

#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "sipua/byte_order.h"
#include "sipua/debug_print.h"

namespace sipua {

namespace {

constexpr uint32_t pace_interval_ms = 20;
constexpr uint64_t relay_tick_ms = 100;
constexpr int batch_datagrams = 256;
constexpr int clock_every_datagrams = 8;
constexpr int send_wait_us = 22000;
constexpr uint32_t audio_queue_capacity = 11;
constexpr uint32_t video_queue_capacity = 5;

std::mutex source_lock;
rtp_session_impl::host_addresses_source host_source;

// IPv4 interfaces that are up; the loopback only when there is no other.
int interface_addresses(sock_address out[2]) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    int count = 0;
    sock_address loopback;
    for (const ifaddrs* at = list; at && count < 2; at = at->ifa_next) {
        // getifaddrs() can list an interface without an address, so the pointer is tested before
        // the family is read.
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET || !(at->ifa_flags & IFF_UP)) continue;
        sock_address address;
        address.v4.sin_family = AF_INET;
        address.v4.sin_addr = reinterpret_cast<const sockaddr_in*>(at->ifa_addr)->sin_addr;
        if (at->ifa_flags & IFF_LOOPBACK)
            loopback = address;
        else
            out[count++] = address;
    }
    freeifaddrs(list);
    if (count == 0 && loopback.family() == AF_INET) out[count++] = loopback;
    return count;
}

int host_addresses(sock_address out[2]) {
    // The source is called with this lock held, so it must not call set_host_addresses_source(),
    // which takes the same non-recursive mutex.
    std::lock_guard guard(source_lock);
    return host_source ? host_source(out) : interface_addresses(out);
}

void address_text(const sock_address& address, char* text, size_t size) {
    if (address.family() == AF_INET6)
        ipv6_to_text(address.v6.sin6_addr.s6_addr, text, size);
    else
        ipv4_to_text(reinterpret_cast<const uint8_t*>(&address.v4.sin_addr), text, size);
}

// The enabled records of one kind whose name the remote formats offer (all of them without a
// remote), in registry order.
template <typename Each>
void offered_records(const codec_registry& codecs, bool video, const sip_sdp_stream* remote, Each each) {
    const size_t count = video ? codecs.video_count() : codecs.audio_count();
    for (size_t i = 0; i < count; ++i) {
        const codec_record& record = video ? codecs.video(i) : codecs.audio(i);
        if (!record.enabled || !record.name) continue;
        const sdp_format* match = nullptr;
        for (size_t f = 0; remote && f < remote->format_count(); ++f) {
            // The comparison minds case, and the SDP reader stores rtpmap names in upper case, so
            // a registry name has to be upper case to match them.
            const char* name = remote->format_at(f).name.c_str();
            if (name && std::strcmp(name, record.name) == 0) {
                match = &remote->format_at(f);
                break;
            }
        }
        // A remote without formats filters nothing, just like no remote at all; the callback then
        // gets a null match, which negotiate() skips.
        if (remote && remote->format_count() > 0 && !match) continue;
        each(record, match);
    }
}

}  // namespace

void rtp_session_impl::set_host_addresses_source(host_addresses_source source) {
    std::lock_guard guard(source_lock);
    host_source = std::move(source);
}

rtp_session_impl::rtp_session_impl(const codec_registry& codecs) : codecs_(codecs) {}

rtp_session_impl::~rtp_session_impl() {
    stop();
}

void rtp_session_impl::set_media(bool, bool video) {
    video_enabled_ = video;
}

void rtp_session_impl::set_relay_server(const sock_address& server, const char* user, const char* password,
                                        uint16_t audio_policy, uint16_t video_policy) {
    std::lock_guard guard(description_lock_);
    relay_server_ = server;
    // Null becomes an empty text, and gather() asks for no allocation when either text is empty.
    relay_user_ = counted_string(user ? user : "");
    relay_password_ = counted_string(password ? password : "");
    audio_policy_ = audio_policy;
    video_policy_ = video_policy;
}

bool rtp_session_impl::set_remote_description(const sip_media_pair& remote) {
    std::lock_guard guard(description_lock_);
    const auto usable = [](const sip_sdp_stream* s) {
        return s && s->address_count() > 0 && s->format_count() > 0;
    };
    // Both flags are set anew on each call, so a stream missing this time counts as absent.
    // given_audio_ and given_video_ keep their old content then, and may be read only when their
    // flag is set.
    given_has_audio_ = usable(remote.audio);
    given_has_video_ = usable(remote.video);
    if (given_has_audio_) given_audio_ = *remote.audio;
    if (given_has_video_) {
        given_video_ = *remote.video;
        video_enabled_ = true;
    }
    renegotiation_ = true;
    return given_has_audio_ || given_has_video_;
}

// Returns 0 while answers are outstanding, and the caller has to call again; 1 means that the
// addresses are ready for build_local_description(). Once running_ is set it touches nothing,
// because the worker then uses the socket and stun_.
int rtp_session_impl::gather() {
    if (running_) return 1;
    if (!stun_ && relay_server_.family() != 0) {
        stun_ = std::make_unique<StunClientImpl>(stun_client_config{
            socket_.handle(), this, relay_server_, relay_user_.c_str(), relay_password_.c_str(), &clock_});
        clock_.update();
        stun_->start_binding();
        gather_pending_ = gather_binding;
        // With both policies at 1, or without a user name and password, only the binding is
        // requested, so gathering can give a mapped address but no relayed one.
        if (!relay_user_.empty() && !relay_password_.empty() && !(audio_policy_ == 1 && video_policy_ == 1)) {
            stun_->allocate(600, false, false);
            gather_pending_ |= gather_allocation;
        }
    }
    if (stun_) {
        clock_.update();
        // The worker is not running yet, so answers have to be pulled from the socket here. Doing
        // it before gather_pending_ is tested lets an answer that is already waiting count in this
        // call.
        read_relay_answers();
        stun_->tick();
        if (gather_pending_) return 0;
        std::lock_guard guard(description_lock_);
        mapped_ = sock_address();
        // The mapped address learned with the allocation is preferred; the one from the binding is
        // the fallback.
        if (!stun_->allocation_mapped_address(mapped_)) stun_->mapped_address(mapped_);
        relayed_ = sock_address();
        // Dropping the client turns off the later relay branches, since they test stun_ first.
        if (!stun_->relayed_address(relayed_)) stun_.reset();
    } else {
        debug_print("rtp_session: no relay server configured\n");
    }
    sock_address hosts[2];
    const int found = host_addresses(hosts);
    // Only an installed source can give a negative count, which makes the caller try again.
    // interface_addresses() gives 0 on failure, and gathering then ends without a host address.
    if (found < 0) return 0;
    std::lock_guard guard(description_lock_);
    for (int i = 0; i < 2; ++i) {
        // Unused slots are cleared so that an address found by an earlier call is not offered
        // after its interface has gone.
        host_[i] = i < found ? hosts[i] : sock_address();
        if (i < found) host_[i].v4.sin_port = htons(socket_.port());
    }
    return 1;
}

sock_address rtp_session_impl::relayed_address() const {
    std::lock_guard guard(description_lock_);
    return relayed_;
}

bool rtp_session_impl::from_relay_server(const sock_address& source) const {
    return relay_server_.family() != 0 && addresses_equal(source, relay_server_);
}

void rtp_session_impl::read_relay_answers() {
    uint8_t datagram[1500];
    for (;;) {
        sock_address source;
        socklen_t size = sizeof source.v6;
        const ssize_t n =
            recvfrom(socket_.handle(), datagram, sizeof datagram, MSG_DONTWAIT, &source.any, &size);
        if (n < 0) return;
        if (n > 0 && stun_ && from_relay_server(source)) stun_->input(datagram, size_t(n));
    }
}

void rtp_session_impl::on_allocate_failure(StunClientImpl* client) {
    // A stale allocation of this address (437): a fresh socket, while nothing else reads it yet.
    if (client->last_error().code == 437 && allocate_retries_ < 3 && !running_ && socket_.reopen(true)) {
        ++allocate_retries_;
        // The client has to learn the new handle before it sends anything, and the binding is
        // asked for again because its earlier result belonged to the old socket.
        client->set_socket(socket_.handle());
        client->start_binding();
        client->allocate(600, false, false);
        gather_pending_ = gather_binding | gather_allocation;
        return;
    }
    // Clearing only this bit lets gather() finish on the binding alone, without a relayed address.
    gather_pending_ &= ~gather_allocation;
}

void rtp_session_impl::on_channel_bound(StunClientImpl*, uint32_t) {
    checks_.set_relay_ready(true);
}

void rtp_session_impl::relayed_datagram(const uint8_t* data, size_t length) {
    rtp_path* path = checks_.relay_path();
    if (path) {
        ++path->datagrams;
        path->state = rtp_path::working;
    }
    // Zero is refused because data[0] is read next, and anything above the capacity because the
    // copy below would overrun the packet.
    if (length == 0 || length > size_t(net_packet::capacity)) return;
    // These first bytes have the top bits 10, which is RTP version 2. STUN messages start with 00,
    // so one byte tells the two apart.
    if (data[0] >= 0x80 && data[0] <= 0xBF) {
        net_packet* packet = net_packet::create();
        if (!packet) return;
        // The caller's buffer is only lent for this call, whereas a packet can be held by
        // reference, as rtp_reorder_buffer does. The reference made here is given up straight
        // after receive().
        std::memcpy(packet->data, data, length);
        packet->length = int32_t(length);
        packet->source = relay_server_;
        if (path) ++path->rtp;
        channel_.receive(*packet);
        packet->release();
    } else if (path && length >= stun_header_size && read_be32(data + 4) == stun_magic_cookie) {
        checks_.on_stun(*path, data, length);
        publish_selection();
    }
}

void rtp_session_impl::on_channel_data(StunClientImpl*, uint32_t, const uint8_t* data, size_t length) {
    relayed_datagram(data, length);
}

void rtp_session_impl::on_data_indication(StunClientImpl* client, const uint8_t* data, size_t length,
                                          const sock_address& peer) {
    sock_address bound;
    // Data from a peer without a channel arrives as an indication. The first such peer gets
    // channel 0 and a different one gets channel 1; relay_channel_ then names the channel that
    // send_on() and send_check() use.
    if (!client->channel_peer(0, &bound)) {
        client->bind_channel(0, peer);
        relay_channel_ = 0;
    } else if (!addresses_equal(bound, peer)) {
        client->bind_channel(1, peer);
        relay_channel_ = 1;
    } else {
        relay_channel_ = 0;
    }
    // Only RTP goes on from an indication; relayed checks come in through on_channel_data().
    if (length > 0 && data[0] >= 0x80 && data[0] <= 0xBF) relayed_datagram(data, length);
}

const sip_media_pair& rtp_session_impl::build_local_description() {
    // The returned pair points at member streams that the next call rebuilds, so a caller must be
    // done with it, or have copied it, before calling again.
    std::lock_guard guard(description_lock_);
    local_audio_ = sip_sdp_stream();
    local_video_ = sip_sdp_stream();
    // This is the order in which the addresses are offered, and one that occurs twice keeps its
    // earlier place.
    const sock_address gathered[] = {relayed_, mapped_, host_[0], host_[1]};
    for (sip_sdp_stream* stream : {&local_audio_, &local_video_}) {
        // The loop must bind by reference: &address then points into gathered, and the search
        // below covers exactly the entries before this one.
        for (const sock_address& address : gathered) {
            if (address.family() != AF_INET) continue;
            // The server-reflexive address is the host's when no NAT lies between: offered once.
            if (std::any_of(gathered, &address, [&](const sock_address& earlier) {
                    return addresses_equal(earlier, address);
                }))
                continue;
            char text[64];
            address_text(address, text, sizeof text);
            stream->add_address(AF_INET, text, address.port(), false);
        }
    }
    const auto add_formats = [&](sip_sdp_stream& stream, bool video, const sip_sdp_stream* remote) {
        offered_records(codecs_, video, remote, [&](const codec_record& record, const sdp_format*) {
            stream.set_format(record.payload_type, record.name, record.clock_rate, record.parameters);
        });
    };
    add_formats(local_audio_, false, given_has_audio_ ? &given_audio_ : nullptr);
    local_.audio = &local_audio_;
    local_.video = nullptr;
    if (video_enabled_) {
        add_formats(local_video_, true, given_has_video_ ? &given_video_ : nullptr);
        // Video that shares no codec with the remote is left out of the description rather than
        // offered without formats.
        if (local_video_.format_count() > 0) local_.video = &local_video_;
    }
    return local_;
}

uint32_t rtp_session_impl::received_bit_rate() {
    std::lock_guard guard(selection_lock_);
    // The stored rate is in bytes per second, so 12500 is reported as 100000 bits per second.
    return published_info_.rates[rtp_bytes_received] * 8;
}

int rtp_session_impl::quality_level() {
    std::lock_guard guard(selection_lock_);
    return int(published_info_.quality);
}

void* rtp_session_impl::query(uint32_t id) {
    return id == rtp_stat_query_id ? static_cast<if_rtp_stat*>(this) : nullptr;
}

bool rtp_session_impl::get_stat_info(rtp_stat_info* out) {
    if (!out) return false;
    std::lock_guard guard(selection_lock_);
    *out = published_info_;
    return true;
}

bool rtp_session_impl::get_line_stats(utcp_line_stats* out) {
    if (!out) return false;
    std::lock_guard guard(selection_lock_);
    *out = published_line_;
    return true;
}

bool rtp_session_impl::start(uint32_t flags) {
    start_flags_ = flags;
    if (running_) return true;
    // Set before the worker starts, because run() loops only while it is true. A failed start
    // takes it back so that a later call can try again.
    running_ = true;
    renegotiation_ = true;
    if (worker_.start([this] { run(); })) return true;
    running_ = false;
    return false;
}

void rtp_session_impl::stop() {
    // The flag falls before the wake, so that a worker roused from packets_.wait() finds it false
    // and leaves its loop.
    running_ = false;
    packets_.wake();
    worker_.stop();
}

sock_address rtp_session_impl::selected_audio_path() const {
    std::lock_guard guard(selection_lock_);
    return selected_audio_;
}

void rtp_session_impl::run() {
    const int handle = socket_.handle();
    if (handle != -1) {
        const int receive_buffer = 0x40000, send_buffer = 0x8000;
        setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        setsockopt(handle, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
        receiver_.start();
    }
    channel_.audio_read_queue().clear();
    channel_.video_read_queue().clear();
    clock_.update();
    last_pace_ = clock_.now();
    while (running_) {
        // The request is cleared before the work begins, so a description that arrives during
        // renegotiate() causes another round instead of being lost.
        if (renegotiation_.exchange(false)) renegotiate();
        int handled = 0;
        while (net_packet* packet = packets_.pop()) {
            dispatch(*packet);
            packet->release();
            if (++handled % clock_every_datagrams == 0) clock_.update();
            // The cap keeps timers() running under heavy traffic: after 256 datagrams pacing and
            // relay ticks get their turn, and the wait below is skipped while more are queued.
            if (handled >= batch_datagrams) break;
        }
        timers();
        if (packets_.size() == 0) packets_.wait(1);
    }
    // Capacity 0 undoes what timers() set when media began, and the wake lets a thread waiting on
    // the queue notice it.
    channel_.audio_send_queue().set_capacity(0);
    channel_.audio_send_queue().wake();
    channel_.video_send_queue().set_capacity(0);
    channel_.video_send_queue().wake();
    receiver_.stop();
}

void rtp_session_impl::renegotiate() {
    {
        // The worker takes its own copies under the lock, so the longer negotiation below runs
        // without holding up callers that set a new description.
        std::lock_guard guard(description_lock_);
        remote_has_audio_ = given_has_audio_;
        remote_has_video_ = given_has_video_;
        if (remote_has_audio_) remote_audio_ = given_audio_;
        if (remote_has_video_) remote_video_ = given_video_;
        checks_.set_policies(audio_policy_, video_policy_);
    }
    channel_.reset_avs();
    if (remote_has_audio_) negotiate(remote_audio_, false);
    if (remote_has_video_) negotiate(remote_video_, true);
    bool avs = false;
    for (size_t i = 0; remote_has_video_ && i < remote_video_.format_count(); ++i) {
        const char* name = remote_video_.format_at(i).name.c_str();
        avs = avs || (name && std::strcmp(name, "QEL-AVS") == 0);
    }
    channel_.set_avs_mode(avs);
    avs_mode_ = avs;
    const bool relayed = stun_ && relayed_.family() != 0;
    checks_.start(remote_has_audio_ ? &remote_audio_ : nullptr, remote_has_video_ ? &remote_video_ : nullptr,
                  start_flags_ & rtp_start_controlling, avs, relayed ? &relay_server_ : nullptr);
    // A relay lets in only peers it has a permission for, and a channel binding makes one: bind
    // the first channel to the peer's first address, or nothing the peer sends to our relayed
    // address would ever reach us.
    const rtp_path* peer = checks_.default_path(ice_paths::audio);
    if (!peer) peer = checks_.default_path(ice_paths::video);
    // Testing for an existing binding keeps a later renegotiation from moving channel 0 to another
    // peer.
    if (relayed && peer && !stun_->channel_peer(0, nullptr)) {
        stun_->bind_channel(0, peer->remote);
        relay_channel_ = 0;
    }
    if (tie_breaker_override_) checks_.set_tie_breaker(tie_breaker_override_);
    role_ = checks_.role();
    publish_selection();
}

void rtp_session_impl::negotiate(const sip_sdp_stream& remote, bool video) {
    std::vector<codec_record>& matches = video ? negotiated_video_ : negotiated_audio_;
    matches.clear();
    offered_records(codecs_, video, &remote, [&](const codec_record& record, const sdp_format* format) {
        if (!format || matches.size() >= 10) return;
        codec_record copy = record;
        // The remote's number wins: a record registered as 100 that the remote calls 96 is used as
        // 96 for this session.
        copy.payload_type = format->payload_type;
        matches.push_back(copy);
    });
    if (matches.empty()) return;
    rtp_payload_map& map = video ? channel_.video_payloads() : channel_.audio_payloads();
    map.clear();
    for (const codec_record& record : matches) map.add(record);
    // matches follows the registry's order, so local preference and not the remote's order picks
    // the codec to send with.
    if (video)
        channel_.set_video_codec(matches.front());
    else
        channel_.set_audio_codec(matches.front());
}

void rtp_session_impl::dispatch(net_packet& packet) {
    if (packet.length <= 0) return;
    const auto length = size_t(packet.length);
    rtp_path* path = checks_.find(packet.source);
    if (path) ++path->datagrams;
    const uint8_t first = packet.data[0];
    // Media is tested first and is accepted even from a source without a path.
    if (first >= 0x80 && first <= 0xBF) {
        if (path) ++path->rtp;
        channel_.receive(packet);
        return;
    }
    // The server's answers carry the STUN cookie too. They have to be taken out here, or the test
    // below would add the server as a path and treat its answers as checks.
    if (stun_ && from_relay_server(packet.source)) {
        stun_->input(packet.data, length);
        return;
    }
    if (length >= stun_header_size && read_be32(packet.data + 4) == stun_magic_cookie) {
        // Only a STUN message can add a path for an unknown source. The count starts at 1 because
        // the increment above was skipped while path was null.
        if (!path && (path = checks_.find_or_add(packet.source))) path->datagrams = 1;
        if (path) checks_.on_stun(*path, packet.data, length);
        publish_selection();
    }
}

void rtp_session_impl::timers() {
    clock_.update();
    if (stun_ && clock_.now() - last_stun_tick_ > relay_tick_ms) {
        last_stun_tick_ = clock_.now();
        stun_->tick();
    }
    // Without this flag there are no checks and media does not start; only the clock and the relay
    // client keep going.
    if (!(start_flags_ & rtp_start_checks)) return;
    const uint64_t now = clock_.now();
    if (now - last_pace_ > pace_interval_ms) {
        last_pace_ = now;
        checks_.pace();
        publish_selection();
        // The first selected path, audio or video, opens the send queues, and media_started_ makes
        // that happen only once.
        if (!media_started_ && (checks_.selected(ice_paths::audio) || checks_.selected(ice_paths::video))) {
            media_started_ = true;
            channel_.audio_send_queue().set_capacity(audio_queue_capacity);
            channel_.audio_send_queue().wake();
            if (video_enabled_) {
                channel_.video_send_queue().set_capacity(video_queue_capacity);
                channel_.video_send_queue().wake();
            }
        }
    }
    if (!media_started_) return;
    channel_.periodic();
    // Copies are published after periodic(), so the getters on other threads never read the
    // statistics while the worker is changing them.
    std::lock_guard guard(selection_lock_);
    published_info_ = stat_info_;
    if (channel_.avs_mode()) published_line_ = channel_.avs().line_stats();
}

void rtp_session_impl::publish_selection() {
    const rtp_path* path = checks_.selected(ice_paths::audio);
    std::lock_guard guard(selection_lock_);
    selected_audio_ = path ? path->remote : sock_address();
    role_ = checks_.role();
}

int rtp_session_impl::send_on(const rtp_path* path, const uint8_t* data, size_t length) {
    // Without a selected path the result is 0, which rtp_sender treats as not sent: the packet is
    // dropped and not counted.
    if (!path) return 0;
    // The relay path is recognised by its pointer. Its data goes to the server on the current
    // channel, not straight to path->remote.
    if (stun_ && path == checks_.relay_path()) return int(stun_->send_channel_data(relay_channel_, data, length));
    const int sent = socket_.send_to(data, int(length), path->remote, send_wait_us);
    return sent > 0 ? sent : 0;
}

int rtp_session_impl::send_audio(const uint8_t* data, size_t length) {
    return send_on(checks_.selected(ice_paths::audio), data, length);
}

int rtp_session_impl::send_video(const uint8_t* data, size_t length) {
    return send_on(checks_.selected(ice_paths::video), data, length);
}

int rtp_session_impl::send_check(const uint8_t* data, size_t length, const sock_address& to) {
    // A check comes with an address only, so the relay path is recognised by its remote address
    // instead of by pointer.
    if (stun_ && checks_.relay_path() && addresses_equal(to, checks_.relay_path()->remote))
        return int(stun_->send_channel_data(relay_channel_, data, length));
    return socket_.send_to(data, int(length), to, send_wait_us);
}

}  // namespace sipua
