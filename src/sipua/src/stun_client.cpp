/*
 * Speaks STUN and TURN with one server over a socket the caller supplies: it learns the mapped
 * address, holds a relay allocation and binds channels to peers. Requests are stored or rebuilt so
 * that tick can repeat them, and input matches answers to them by transaction id. A refusal that
 * carries a nonce refreshes the shared realm and nonce, after which the request is signed again
 * and resent. Results reach the owner through the callback, raised from within input or tick, so
 * tick must be called regularly for timeouts and renewals to happen.
 */
#include "sipua/stun_client.h"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/socket.h>

#include "sipua/byte_order.h"
#include "sipua/checksums.h"

namespace sipua {

namespace {

constexpr uint16_t method_binding = 0x0001;
constexpr uint16_t method_allocate = 0x0003;
constexpr uint16_t method_refresh = 0x0004;
constexpr uint16_t method_data = 0x0007;
constexpr uint16_t method_channel_bind = 0x0009;
// The class bits are combined with the method in the message type: 0x0103 is a successful allocate
// and 0x0113 a failed one.
constexpr uint16_t class_indication = 0x0010;
constexpr uint16_t class_success = 0x0100;
constexpr uint16_t class_error = 0x0110;

// Counts the first send too. An allocate request therefore goes out six times, 500 ms apart, and
// fails about 3 seconds after the first.
constexpr uint32_t request_sends = 6;
constexpr uint64_t binding_resend_ms = 254;
constexpr uint64_t resend_ms = 500;
constexpr uint32_t refresh_sends = 9;
constexpr uint32_t channel_sends = 5;
// Just over nine minutes, which renews a channel before the ten minutes that TURN gives a binding
// have passed.
constexpr uint64_t channel_rebind_ms = 540999;
constexpr uint32_t credential_retry_limit = 5;
constexpr size_t channel_request_room = 1000;
constexpr size_t resigned_channel_room = 1500;
// A 4-byte attribute header plus the 20 bytes of an HMAC-SHA1.
constexpr size_t integrity_size = 24;
constexpr size_t longest_key_text = 2000;
constexpr uint8_t transport_udp = 17;

// Squeezes out the two class bits (0x0100 and 0x0010) that sit between the method bits. 0x0113
// gives method 3, and 0x0020 gives 0x0010.
uint16_t method_of(uint16_t type) {
    return uint16_t(((type & 0x3E00) >> 2) | ((type & 0x00E0) >> 1) | (type & 0x000F));
}

void random_id(uint8_t* out, size_t length) {
    if (RAND_bytes(out, int(length)) != 1) std::memset(out, 0, length);
}

void set_error(stun_error& error, uint16_t code, const char* reason) {
    error = stun_error{};
    error.code = code;
    // The struct was just zeroed and the last byte is left alone, so a long reason is cut but
    // still terminated.
    std::strncpy(error.reason, reason, sizeof error.reason - 1);
}

// A STUN message that holds together: 20 bytes or more, the cookie, a length that is a multiple
// of 4 and lies inside the datagram.
bool whole_message(const uint8_t* data, size_t length) {
    if (length < stun_header_size || read_be32(data + 4) != stun_magic_cookie) return false;
    const size_t body = read_be16(data + 2);
    return body % 4 == 0 && body + stun_header_size <= length;
}

bool write_u32_attribute(stun_writer& writer, uint16_t type, uint32_t value) {
    uint8_t bytes[4];
    write_be32(bytes, value);
    return writer.write(type, bytes, 4);
}

bool first_byte_attribute(stun_writer& writer, uint16_t type, uint8_t value) {
    // The value takes the first byte of a four-byte word and the rest stays zero: 17 is written as
    // 17, 0, 0, 0.
    const uint8_t bytes[4] = {value, 0, 0, 0};
    return writer.write(type, bytes, 4);
}

}  // namespace

// Zero picks the default of 600 and other values are held to 60..3600, so 30 becomes 60 and 7200
// becomes 3600. Zero must not get through to an allocate, since a lifetime of 0 stands for release
// in the rest of the class.
uint32_t StunClientImpl::clamp_lifetime(uint32_t seconds) {
    if (seconds == 0) return 600;
    return std::clamp<uint32_t>(seconds, 60, 3600);
}

StunClientImpl::StunClientImpl(const stun_client_config& config) {
    socket_ = config.socket;
    server_ = config.server;
    callback_ = config.callback;
    clock_ = config.clock;
    user_ = counted_string(config.user ? config.user : "");
    password_ = counted_string(config.password ? config.password : "");
    // These two identify later answers: refresh responses by the whole id, channel responses by
    // the ten-byte prefix followed by the channel index.
    random_id(allocation_.refresh_id, sizeof allocation_.refresh_id);
    random_id(channel_prefix_, sizeof channel_prefix_);
}

StunClientImpl::~StunClientImpl() {
    if (allocation_.state == 0) return;
    // Lifetime 0 asks the server to drop the allocation. It is sent once, with no wait for an
    // answer.
    allocation_.lifetime = 0;
    send_refresh();
}

void StunClientImpl::send(const uint8_t* data, size_t length) {
    // Send errors are not reported: the retransmissions cover them.
    const socklen_t size = server_.family() == AF_INET6 ? sizeof server_.v6 : sizeof server_.v4;
    (void)::sendto(socket_, data, length, MSG_NOSIGNAL, &server_.any, size);
}

void StunClientImpl::fail(uint16_t code, const char* reason) {
    set_error(error_, code, reason);
}

// Appends user name, nonce, realm and integrity after unsigned_length and returns the full length.
// Everything from that offset on is overwritten, so a stored request can be signed again with a
// newer nonce while its id and own attributes stay the same.
size_t StunClientImpl::sign(uint8_t* message, size_t unsigned_length, size_t room) const {
    const std::string key_text = std::string(user_.c_str()) + ":" + realm_.c_str() + ":" + password_.c_str();
    // The key cannot be made from a longer text: the request goes unsigned, and the server's
    // refusals end in "wrong password".
    if (key_text.size() > longest_key_text) return stun_finish(message, unsigned_length);
    stun_writer writer(message, room, unsigned_length);
    writer.write(stun_attr_username, user_.c_str(), user_.size());
    writer.write(stun_attr_nonce, nonce_.c_str(), nonce_.size());
    writer.write(stun_attr_realm, realm_.c_str(), realm_.size());
    const size_t signed_end = writer.end();
    // Without room for the integrity attribute the message is finished unsigned instead of being
    // overrun.
    if (room - signed_end < integrity_size) return stun_finish(message, signed_end);
    // STUN computes the integrity over a header whose length already counts the integrity
    // attribute, so the length is written before the HMAC. With signed_end at 100 the field holds
    // 100 + 24 - 20 = 104.
    write_be16(message + 2, uint16_t(signed_end + integrity_size - stun_header_size));
    // The long-term credential key is the MD5 of "user:realm:password", so a new realm from the
    // server changes the key as well.
    md5_context md5;
    md5_init(md5);
    md5_update(md5, key_text.data(), key_text.size());
    uint8_t key[16];
    md5_final(md5, key);
    uint8_t integrity[20];
    unsigned int integrity_length = 0;
    HMAC(EVP_sha1(), key, sizeof key, message, signed_end, integrity, &integrity_length);
    writer.write(stun_attr_message_integrity, integrity, sizeof integrity);
    return writer.end();
}

// Stores the error, and any realm and nonce, for the next sign. Returns whether a nonce came
// along, since without one another attempt would be refused the same way.
bool StunClientImpl::take_error(const uint8_t* data, size_t length, bool& has_code) {
    has_code = false;
    bool has_nonce = false;
    stun_reader reader(data, length);
    uint16_t type;
    const uint8_t* value;
    size_t size;
    while (reader.next(type, value, size)) {
        if (type == stun_attr_error_code && size >= 4) {
            error_ = stun_error{};
            // The hundreds are in the low three bits of the third byte and the remainder in the
            // fourth: 4 and 38 give 438.
            error_.code = uint16_t((value[2] & 7) * 100 + value[3]);
            const size_t reason = std::min(size - 4, sizeof error_.reason - 1);
            std::memcpy(error_.reason, value + 4, reason);
            has_code = true;
        } else if (type == stun_attr_realm) {
            realm_ = counted_string(reinterpret_cast<const char*>(value), size);
        } else if (type == stun_attr_nonce) {
            nonce_ = counted_string(reinterpret_cast<const char*>(value), size);
            has_nonce = true;
        } else if (type == stun_attr_authorization) {
            authorization_ = counted_string(reinterpret_cast<const char*>(value), size);
        }
    }
    // The substitute code 400 also keeps callers off their 401/438 retry path.
    if (!has_code) fail(400, "unknown error");
    return has_nonce;
}

// Repeats send the same bytes with the same id, so an answer to any of them is accepted.
void StunClientImpl::send_binding() {
    send(binding_request_, sizeof binding_request_);
    binding_last_send_ = now();
}

void StunClientImpl::start_binding() {
    uint8_t id[12];
    random_id(id, sizeof id);
    stun_write_header(binding_request_, method_binding, id);
    mapped_ = sock_address();
    // State 1 is waiting for an answer, 2 succeeded, 4 failed. The allocation uses the same
    // numbers, and 0 when there is none.
    binding_state_ = 1;
    binding_sends_ = 1;
    send_binding();
}

void StunClientImpl::allocate(uint32_t lifetime, bool ipv6, bool dont_fragment) {
    StunAllocateJob& job = allocation_;
    job.lifetime = clamp_lifetime(lifetime);
    uint8_t id[12];
    random_id(id, sizeof id);
    stun_write_header(job.request, method_allocate, id);
    stun_writer writer(job.request, sizeof job.request);
    first_byte_attribute(writer, stun_attr_requested_transport, transport_udp);
    write_u32_attribute(writer, stun_attr_lifetime, job.lifetime);
    first_byte_attribute(writer, stun_attr_requested_address_family, ipv6 ? 2 : 1);
    if (dont_fragment) writer.write(stun_attr_dont_fragment, nullptr, 0);
    // Remembered so that on_allocate_response can sign the same request again from this point.
    job.unsigned_length = writer.end();
    // With no credentials known yet the request goes out unsigned. The server's 401 then supplies
    // the realm and nonce for a signed repeat.
    job.request_length = credentials_known() ? sign(job.request, job.unsigned_length, sizeof job.request)
                                             : stun_finish(job.request, job.unsigned_length);
    job.state = 1;
    job.sends = 1;
    job.credential_retries = 0;
    send(job.request, job.request_length);
    job.last_send = now();
}

// Builds the message afresh each time, so it carries the current nonce and lifetime, while
// refresh_id stays the same until an answer arrives. With lifetime 0 this is the release request.
void StunClientImpl::send_refresh() {
    StunAllocateJob& job = allocation_;
    uint8_t message[StunAllocateJob::request_room];
    stun_write_header(message, method_refresh, job.refresh_id);
    stun_writer writer(message, sizeof message);
    write_u32_attribute(writer, stun_attr_lifetime, job.lifetime);
    const size_t length = credentials_known() ? sign(message, writer.end(), sizeof message)
                                              : stun_finish(message, writer.end());
    send(message, length);
    ++job.sends;
    job.last_send = now();
}

void StunClientImpl::release_allocation() {
    if (allocation_.state == 0) return;
    allocation_.lifetime = 0;
    // Gives the release its full number of attempts. The state stays as it is until an answer
    // arrives or tick gives up.
    allocation_.sends = 0;
    send_refresh();
}

void StunClientImpl::bind_channel(uint32_t index, const sock_address& peer) {
    if (index >= channel_count) return;
    stun_channel_entry& entry = channels_[index];
    // Moving a channel to another peer stops its data until the server confirms. Binding the same
    // peer again leaves it usable meanwhile.
    if (entry.bound && !addresses_equal(entry.peer, peer)) entry.bound = false;
    entry.pending = true;
    entry.peer = peer;
    // The id is the shared prefix plus the index, so input can find the channel from the answer
    // alone. Index 3 ends in the bytes 0, 3.
    uint8_t id[12];
    std::memcpy(id, channel_prefix_, 10);
    write_be16(id + 10, uint16_t(index));
    entry.request.assign(channel_request_room, 0);
    uint8_t* message = entry.request.data();
    stun_write_header(message, method_channel_bind, id);
    stun_writer writer(message, entry.request.size());
    // The channel number fills the upper half of the value and the lower half is zero: index 3
    // gives 0x40030000.
    write_u32_attribute(writer, stun_attr_channel_number, (0x4000u + index) << 16);
    uint8_t address[20];
    size_t address_length = 0;
    if (stun_xor_encode(peer, id, address, address_length) == 0)
        writer.write(stun_attr_xor_peer_address, address, address_length);
    entry.unsigned_length = writer.end();
    const size_t length = credentials_known() ? sign(message, entry.unsigned_length, entry.request.size())
                                              : stun_finish(message, entry.unsigned_length);
    // Trimmed to the real length, because tick resends the whole buffer.
    entry.request.resize(length);
    send(message, length);
    entry.last_send = now();
    entry.sends = 1;
}

size_t StunClientImpl::send_channel_data(uint32_t index, const uint8_t* data, size_t length) {
    // Needs a channel the server has confirmed, and the payload plus its 4-byte header must fit
    // the local buffer. Otherwise nothing is sent and the result is 0.
    if (index >= channel_count || !channels_[index].bound || !data || length + 4 > largest_channel_data) return 0;
    uint8_t message[largest_channel_data];
    write_be16(message, uint16_t(0x4000 + index));
    write_be16(message + 2, uint16_t(length));
    std::memcpy(message + 4, data, length);
    const socklen_t size = server_.family() == AF_INET6 ? sizeof server_.v6 : sizeof server_.v4;
    const ssize_t sent = ::sendto(socket_, message, length + 4, MSG_NOSIGNAL, &server_.any, size);
    // The header is taken off the count, so 104 bytes sent are reported as 100.
    return sent > 4 ? size_t(sent - 4) : 0;
}

void StunClientImpl::input(const uint8_t* datagram, size_t length) {
    if (!datagram || length < 4) return;
    const uint16_t first = read_be16(datagram);
    // STUN messages start with two zero bits, so a first word in this range can only be channel
    // data.
    if (first >= 0x4000 && first <= 0x7FFF) {
        const size_t data_length = read_be16(datagram + 2);
        // The stated length may be shorter than the datagram, as with padding, and the surplus is
        // ignored. It may not be longer.
        if (length < 5 || data_length + 4 > length) return;
        if (callback_) callback_->on_channel_data(this, first - 0x4000u, datagram + 4, data_length);
        return;
    }
    if (!whole_message(datagram, length)) return;
    const uint16_t method = method_of(first);
    const uint16_t kind = first & 0x0110;
    if (kind == 0) return;  // requests are not ours to answer
    if (kind == class_indication) {
        if (method == method_data) on_data_indication(datagram, length);
        return;
    }
    const bool success = kind == class_success;
    if (kind != class_success && kind != class_error) return;
    const uint8_t* id = datagram + 8;
    switch (method) {
        case method_binding:
            // The id fills the last 12 of the 20 header bytes. Answers to a superseded request do
            // not match and are dropped.
            if (std::memcmp(id, binding_request_ + 8, 12) == 0) on_binding_response(datagram, length, success);
            return;
        case method_allocate:
            if (std::memcmp(id, allocation_.request + 8, 12) == 0) on_allocate_response(datagram, length, success);
            return;
        case method_refresh:
            if (std::memcmp(id, allocation_.refresh_id, 12) == 0) on_refresh_response(datagram, length, success);
            return;
        case method_channel_bind: {
            // The index comes from the network, so it is checked against channel_count before it
            // selects an entry.
            const uint32_t index = read_be16(id + 10);
            if (std::memcmp(id, channel_prefix_, 10) == 0 && index < channel_count)
                on_channel_response(index, datagram, length, success);
            return;
        }
        default:
            return;
    }
}

void StunClientImpl::on_binding_response(const uint8_t* data, size_t length, bool success) {
    if (!success) {
        // Only an open request can fail, so a repeated error response is not reported twice.
        if (binding_state_ != 1) return;
        bool has_code = false;
        take_error(data, length, has_code);
        binding_state_ = 4;
        if (callback_) callback_->on_binding_failure(this);
        return;
    }
    stun_reader reader(data, length);
    uint16_t type;
    const uint8_t* value;
    size_t size;
    bool found = false;
    // Stops at the first address that decodes; one that does not decode lets the search go on.
    while (!found && reader.next(type, value, size)) {
        const bool xored = type == stun_attr_xor_mapped_address || type == stun_attr_xor_mapped_address_old;
        if (type != stun_attr_mapped_address && !xored) continue;
        found = stun_decode_address(value, size, xored, data + 8, mapped_) == 0;
    }
    if (found) {
        binding_state_ = 2;
        error_ = stun_error{};
        if (callback_) callback_->on_binding_success(this);
    } else {
        binding_state_ = 4;
        fail(404, "no address");
        if (callback_) callback_->on_binding_failure(this);
    }
}

void StunClientImpl::on_allocate_response(const uint8_t* data, size_t length, bool success) {
    StunAllocateJob& job = allocation_;
    // A repeat of an answer already handled finds another state and is ignored.
    if (job.state != 1) return;
    if (success) {
        bool relayed = false;
        stun_reader reader(data, length);
        uint16_t type;
        const uint8_t* value;
        size_t size;
        while (reader.next(type, value, size)) {
            if (type == stun_attr_lifetime && size == 4) {
                // The lifetime the server grants replaces the requested one, and tick times the
                // refresh by it.
                job.lifetime = read_be32(value);
            } else if (type == stun_attr_xor_relayed_address) {
                relayed = stun_decode_address(value, size, true, data + 8, job.relayed) == 0;
            } else if (type == stun_attr_xor_mapped_address || type == stun_attr_xor_mapped_address_old) {
                job.has_mapped = stun_decode_address(value, size, true, data + 8, job.mapped) == 0;
            }
        }
        if (relayed) {
            // Set before the callback, so relayed_address already succeeds when called from there.
            job.state = 2;
            error_ = stun_error{};
            job.credential_retries = 0;
            job.allocated_at = now();
            if (callback_) callback_->on_allocate_success(this);
        } else {
            job.state = 4;
            fail(404, "no address");
            if (callback_) callback_->on_allocate_failure(this);
        }
        return;
    }
    bool has_code = false;
    const bool has_nonce = take_error(data, length, has_code);
    const uint16_t code = error_.code;
    // 401 asks for credentials and 438 says the nonce is stale; both are cured by signing with the
    // nonce just stored. The counter is raised before the comparison, so four repeats are sent and
    // the fifth refusal in a row ends as 441.
    if (has_nonce && (code == 401 || code == 438)) {
        if (++job.credential_retries < credential_retry_limit) {
            job.request_length = sign(job.request, job.unsigned_length, sizeof job.request);
            job.sends = 1;
            send(job.request, job.request_length);
            job.last_send = now();
            return;
        }
        fail(441, "wrong password");
    }
    job.state = 4;
    if (callback_) callback_->on_allocate_failure(this);
}

void StunClientImpl::on_refresh_response(const uint8_t* data, size_t length, bool success) {
    StunAllocateJob& job = allocation_;
    // The next refresh needs its own id, and a duplicate of this answer will no longer match.
    random_id(job.refresh_id, sizeof job.refresh_id);
    job.sends = 0;
    if (success) {
        job.credential_retries = 0;
        stun_reader reader(data, length);
        uint16_t type;
        const uint8_t* value;
        size_t size;
        while (reader.next(type, value, size)) {
            if (type == stun_attr_lifetime && size == 4) job.lifetime = read_be32(value);
        }
        job.allocated_at = now();
        // Lifetime 0 is the server confirming a release, or the requested 0 still standing when
        // the answer names none.
        if (job.lifetime == 0) {
            job.state = 0;
            if (callback_) callback_->on_allocation_released(this);
        }
        return;
    }
    bool has_code = false;
    const bool has_nonce = take_error(data, length, has_code);
    const uint16_t code = error_.code;
    // The counter rises only for refusals that signing again can cure, and a successful refresh
    // resets it.
    if (has_nonce && (code == 401 || code == 438) && ++job.credential_retries < credential_retry_limit) {
        send_refresh();
        return;
    }
    // A failed renewal keeps state 2, so tick goes on trying while the allocation is due. A
    // refused release counts as released.
    if (job.lifetime != 0) {
        if (callback_) callback_->on_refresh_failure(this);
    } else {
        job.state = 0;
        if (callback_) callback_->on_allocation_released(this);
    }
}

void StunClientImpl::clear_channel(stun_channel_entry& entry) {
    entry = stun_channel_entry();
}

void StunClientImpl::on_channel_response(uint32_t index, const uint8_t* data, size_t length, bool success) {
    stun_channel_entry& entry = channels_[index];
    if (success) {
        entry.pending = false;
        entry.sends = 0;
        entry.credential_retries = 0;
        entry.bound_at = now();
        // A renewal of a channel that is still bound only restarts its clock; the callback is for
        // a channel that was not bound.
        if (!entry.bound) {
            entry.bound = true;
            if (callback_) callback_->on_channel_bound(this, index);
        }
        return;
    }
    entry.pending = false;
    // A refusal unbinds at once, so send_channel_data returns 0 until a repeat succeeds, and that
    // success calls on_channel_bound again.
    entry.bound = false;
    entry.last_send = now();
    bool has_code = false;
    const bool has_nonce = take_error(data, length, has_code);
    const uint16_t code = error_.code;
    if (has_nonce && (code == 401 || code == 438) && !entry.request.empty()) {
        // Here the counter is compared before it rises, so five repeats are sent and the sixth
        // refusal fails.
        if (entry.credential_retries++ < credential_retry_limit) {
            // The buffer was trimmed to the last signed length. It is widened first, as a new
            // nonce or realm may be longer, then trimmed again.
            entry.request.resize(resigned_channel_room);
            entry.request.resize(sign(entry.request.data(), entry.unsigned_length, entry.request.size()));
            send(entry.request.data(), entry.request.size());
            entry.pending = true;
            entry.sends = 1;
            return;
        }
        fail(441, "wrong password");
    }
    // Cleared before the callback, so a bind_channel made from there is not wiped.
    clear_channel(entry);
    if (callback_) callback_->on_channel_bind_failure(this, index);
}

void StunClientImpl::on_data_indication(const uint8_t* data, size_t length) {
    sock_address peer;
    bool has_peer = false;
    const uint8_t* payload = nullptr;
    size_t payload_length = 0;
    stun_reader reader(data, length);
    uint16_t type;
    const uint8_t* value;
    size_t size;
    while (reader.next(type, value, size)) {
        if (type == stun_attr_xor_peer_address) {
            has_peer = stun_decode_address(value, size, true, data + 8, peer) == 0;
        } else if (type == stun_attr_data) {
            // Points into the datagram itself, with no copy made, so it is valid only as long as
            // the caller's buffer.
            payload = value;
            payload_length = size;
        }
    }
    // An indication without a readable peer address or with an empty payload is dropped silently.
    if (has_peer && payload_length > 0 && callback_) callback_->on_data_indication(this, payload, payload_length, peer);
}

void StunClientImpl::tick() {
    const uint64_t at = now();
    // The comparison is strict, so a repeat goes out from 255 ms after the last send.
    if (binding_state_ == 1 && at - binding_last_send_ > binding_resend_ms) {
        if (binding_sends_ < request_sends) {
            ++binding_sends_;
            send_binding();
        } else {
            binding_state_ = 4;
            fail(408, "request timeout");
            if (callback_) callback_->on_binding_failure(this);
        }
    }
    StunAllocateJob& job = allocation_;
    if (job.state == 1 && at - job.last_send >= resend_ms) {
        if (job.sends < request_sends) {
            ++job.sends;
            send(job.request, job.request_length);
            job.last_send = at;
        } else {
            job.state = 4;
            fail(408, "request timeout");
            if (callback_) callback_->on_allocate_failure(this);
        }
    } else if (job.state == 2) {
        const uint64_t seconds = (at - job.allocated_at) / 1000;
        // Renews ahead of expiry by a twentieth of the lifetime plus 5 seconds: 600 is due at 600
        // - 30 - 5 = 565 seconds, 60 at 52. A lifetime of 0 is due immediately, which keeps a
        // release repeating.
        const bool due = seconds + job.lifetime / 20 + 5 >= job.lifetime;
        if (due && at - job.last_send >= resend_ms) {
            // send_refresh raises the count and an answer sets it to 0. Counting from 0, ten sends
            // may go unanswered before this gives up.
            if (job.sends <= refresh_sends) {
                send_refresh();
            } else if (job.lifetime != 0) {
                job.state = 4;
                fail(408, "request timeout");
                if (callback_) callback_->on_refresh_failure(this);
            } else {
                // A release that is never answered still ends the allocation on this side.
                job.state = 0;
                if (callback_) callback_->on_allocation_released(this);
            }
        }
    }
    for (uint32_t index = 0; index < channel_count; ++index) {
        stun_channel_entry& entry = channels_[index];
        // An empty request marks an unused channel, the state clear_channel leaves behind.
        if (entry.request.empty() || at - entry.last_send < resend_ms) continue;
        // bind_channel counts its own send as 1, so the request goes out six times in all before
        // it fails.
        if (entry.pending && entry.sends > channel_sends) {
            clear_channel(entry);
            fail(408, "request timeout");
            if (callback_) callback_->on_channel_bind_failure(this, index);
        } else if (entry.pending) {
            ++entry.sends;
            send(entry.request.data(), entry.request.size());
            entry.last_send = at;
        } else if (entry.bound && at - entry.bound_at > channel_rebind_ms) {
            // Only marks the renewal; the next tick sends the stored request. If its nonce has
            // gone stale by then, the 438 makes on_channel_response sign it again.
            entry.pending = true;
            entry.sends = 0;
        }
    }
}

bool StunClientImpl::mapped_address(sock_address& out) const {
    if (binding_state_ != 2 || mapped_.family() == 0) return false;
    out = mapped_;
    return true;
}

// Fails unless the allocation stands, and then leaves out untouched, so callers must check the
// result.
bool StunClientImpl::relayed_address(sock_address& out) const {
    if (allocation_.state != 2) return false;
    out = allocation_.relayed;
    return true;
}

bool StunClientImpl::allocation_mapped_address(sock_address& out) const {
    if (allocation_.state != 2 || !allocation_.has_mapped) return false;
    out = allocation_.mapped;
    return true;
}

bool StunClientImpl::channel_peer(uint32_t index, sock_address* out) const {
    if (index >= channel_count || !channels_[index].bound) return false;
    // A null out merely asks whether the channel is bound.
    if (out) *out = channels_[index].peer;
    return true;
}

bool StunClientImpl::set_socket(int socket) {
    // Open requests keep their ids and are repeated on the new socket by tick. The old descriptor
    // is not closed here.
    socket_ = socket;
    return true;
}

}  // namespace sipua
