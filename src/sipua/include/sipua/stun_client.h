#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sipua/counted_string.h"
#include "sipua/net_address.h"
#include "sipua/sip_clock.h"
#include "sipua/stun_message.h"

namespace sipua {

class StunClientImpl;

// What the relay client shares with its owner: the socket it sends on, the server, the owner's
// clock and the account, the realm and nonce the server gave, and the last error.
class StunSocket {
public:
    // The owner's side: every report of the client, on the owner's thread (the client has none).
    class Callback {
    public:
        virtual void on_binding_success(StunClientImpl* client) = 0;
        virtual void on_binding_failure(StunClientImpl* client) = 0;
        virtual void on_allocate_success(StunClientImpl* client) = 0;
        virtual void on_allocate_failure(StunClientImpl* client) = 0;
        virtual void on_allocation_released(StunClientImpl* client) = 0;
        virtual void on_refresh_failure(StunClientImpl* client) = 0;
        virtual void on_channel_bound(StunClientImpl* client, uint32_t index) = 0;
        virtual void on_channel_bind_failure(StunClientImpl* client, uint32_t index) = 0;
        virtual void on_channel_data(StunClientImpl* client, uint32_t index, const uint8_t* data,
                                     size_t length) = 0;
        virtual void on_data_indication(StunClientImpl* client, const uint8_t* data, size_t length,
                                        const sock_address& peer) = 0;

    protected:
        ~Callback() = default;
    };

    const stun_error& last_error() const { return error_; }

protected:
    StunSocket() = default;
    ~StunSocket() = default;

    int socket_ = -1;
    sock_address server_;
    Callback* callback_ = nullptr;
    const sip_clock* clock_ = nullptr;
    counted_string user_;
    counted_string password_;
    counted_string realm_;
    counted_string nonce_;
    counted_string authorization_;  // attribute 0x802E: kept, not used
    stun_error error_;
};

// The allocation on the relay server: its request (kept for retransmission and re-signing), the
// relayed and mapped addresses, the lifetime and the Refresh transaction.
struct StunAllocateJob {
    static constexpr size_t request_room = 1000;

    uint32_t state = 0;  // 0 idle, 1 requesting, 2 allocated, 4 failed
    uint32_t sends = 0;
    uint32_t credential_retries = 0;
    uint64_t last_send = 0;
    uint64_t allocated_at = 0;  // or the last successful refresh
    sock_address relayed;
    sock_address mapped;
    bool has_mapped = false;
    uint32_t lifetime = 600;
    uint8_t refresh_id[12] = {};
    uint8_t request[request_room] = {};
    size_t request_length = 0;
    size_t unsigned_length = 0;  // the request before its credentials
};

// One of the ten channels to peers through the relay.
struct stun_channel_entry {
    bool pending = false;
    bool bound = false;
    uint32_t sends = 0;
    uint32_t credential_retries = 0;
    sock_address peer;
    uint64_t last_send = 0;
    uint64_t bound_at = 0;
    std::vector<uint8_t> request;  // the ChannelBind, empty when none is kept
    size_t unsigned_length = 0;
};

// What the client is made from.
struct stun_client_config {
    int socket = -1;
    StunSocket::Callback* callback = nullptr;
    sock_address server;
    const char* user = nullptr;
    const char* password = nullptr;
    const sip_clock* clock = nullptr;
};

// STUN (RFC 5389) and TURN (RFC 5766, RFC 6156's address family) over the RTP session's socket:
// the server-reflexive address by Binding, a relayed address by Allocate kept by Refresh, up to
// ten channels by ChannelBind, media in ChannelData. Long-term credentials once the server gave a
// nonce. No thread and no timer: the owner feeds every datagram from the server to `input` and
// calls `tick` more often than every 100 ms, all on one thread.
class StunClientImpl final : public StunSocket {
public:
    static constexpr uint32_t channel_count = 10;
    static constexpr size_t largest_channel_data = 2000;

    explicit StunClientImpl(const stun_client_config& config);
    // Frees an allocation without waiting: one Refresh with lifetime 0.
    ~StunClientImpl();
    StunClientImpl(const StunClientImpl&) = delete;
    StunClientImpl& operator=(const StunClientImpl&) = delete;

    void start_binding();
    // 0 asks for 600 s; otherwise clamped to 60-3600 s.
    void allocate(uint32_t lifetime, bool ipv6, bool dont_fragment);
    void release_allocation();
    void bind_channel(uint32_t index, const sock_address& peer);
    // The data's bytes sent, 0 for an unbound channel or more than 1996 bytes.
    size_t send_channel_data(uint32_t index, const uint8_t* data, size_t length);
    void input(const uint8_t* datagram, size_t length);
    void tick();

    bool mapped_address(sock_address& out) const;
    bool relayed_address(sock_address& out) const;
    bool allocation_mapped_address(sock_address& out) const;
    bool channel_peer(uint32_t index, sock_address* out) const;
    bool set_socket(int socket);

    static uint32_t clamp_lifetime(uint32_t seconds);
    uint32_t binding_state() const { return binding_state_; }
    uint32_t allocation_state() const { return allocation_.state; }
    uint32_t lifetime() const { return allocation_.lifetime; }

private:
    uint64_t now() const { return clock_->now(); }
    void send(const uint8_t* data, size_t length);
    void fail(uint16_t code, const char* reason);
    // Appends USERNAME, NONCE, REALM and MESSAGE-INTEGRITY after `unsigned_length` bytes of the
    // message; the message's new length (unsigned when the key cannot be made).
    size_t sign(uint8_t* message, size_t unsigned_length, size_t room) const;
    // ERROR-CODE, REALM, NONCE and 0x802E of an error response into the stored values; true when
    // it carried a NONCE.
    bool take_error(const uint8_t* data, size_t length, bool& has_code);
    bool credentials_known() const { return !nonce_.empty(); }
    void send_refresh();
    void send_binding();

    void on_binding_response(const uint8_t* data, size_t length, bool success);
    void on_allocate_response(const uint8_t* data, size_t length, bool success);
    void on_refresh_response(const uint8_t* data, size_t length, bool success);
    void on_channel_response(uint32_t index, const uint8_t* data, size_t length, bool success);
    void on_data_indication(const uint8_t* data, size_t length);
    void clear_channel(stun_channel_entry& entry);

    uint8_t binding_request_[stun_header_size] = {};
    uint32_t binding_state_ = 0;  // 0 idle, 1 requesting, 2 done, 4 failed
    uint32_t binding_sends_ = 0;
    uint64_t binding_last_send_ = 0;
    sock_address mapped_;
    StunAllocateJob allocation_;
    uint8_t channel_prefix_[12] = {};
    stun_channel_entry channels_[channel_count];
};

}  // namespace sipua
