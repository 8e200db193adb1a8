#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/net_address.h"

namespace sipua {

// STUN (RFC 5389) as the connectivity checks and the relay client use it. The checks carry no
// USERNAME, MESSAGE-INTEGRITY or FINGERPRINT: a check is known by its transaction id alone.
constexpr uint32_t stun_magic_cookie = 0x2112A442;
constexpr size_t stun_header_size = 20;

constexpr uint16_t stun_attr_mapped_address = 0x0001;
constexpr uint16_t stun_attr_username = 0x0006;
constexpr uint16_t stun_attr_message_integrity = 0x0008;
constexpr uint16_t stun_attr_error_code = 0x0009;
constexpr uint16_t stun_attr_channel_number = 0x000C;
constexpr uint16_t stun_attr_lifetime = 0x000D;
constexpr uint16_t stun_attr_xor_peer_address = 0x0012;
constexpr uint16_t stun_attr_data = 0x0013;
constexpr uint16_t stun_attr_realm = 0x0014;
constexpr uint16_t stun_attr_nonce = 0x0015;
constexpr uint16_t stun_attr_xor_relayed_address = 0x0016;
constexpr uint16_t stun_attr_requested_address_family = 0x0017;
constexpr uint16_t stun_attr_requested_transport = 0x0019;
constexpr uint16_t stun_attr_dont_fragment = 0x001A;
constexpr uint16_t stun_attr_xor_mapped_address_old = 0x8020;
constexpr uint16_t stun_attr_authorization = 0x802E;
constexpr uint16_t stun_attr_xor_mapped_address = 0x0020;
constexpr uint16_t stun_attr_priority = 0x0024;
constexpr uint16_t stun_attr_use_candidate = 0x0025;
constexpr uint16_t stun_attr_ice_controlled = 0x8029;
constexpr uint16_t stun_attr_ice_controlling = 0x802A;

enum stun_class {
    stun_invalid = 0,
    stun_request = 1,
    stun_indication = 2,
    stun_success = 3,
    stun_error_response = 4
};

enum ice_role : uint32_t { ice_role_none = 0, ice_role_controlled = 1, ice_role_controlling = 2 };

// What a check carries.
struct stun_check {
    uint8_t transaction[12] = {};
    uint32_t priority = 0;
    uint32_t use_candidate = 0;
    uint32_t role = ice_role_none;
    uint64_t tie_breaker = 0;
};

struct stun_error {
    uint16_t code = 0;
    char reason[60] = {};  // at most 59 characters and a zero
};

// The 20-byte header: type, length 0, the magic cookie and the transaction id.
void stun_write_header(uint8_t* at, uint16_t type, const uint8_t transaction[12]);
// Sets the header's length for a message of `end` bytes; returns `end`.
size_t stun_finish(uint8_t* message, size_t end);

// Appends attributes (type, length, value padded to 4) after a message's header.
class stun_writer {
public:
    // Writing starts at `start` (after the header, or after attributes already written).
    stun_writer(uint8_t* message, size_t limit, size_t start = stun_header_size)
        : message_(message), end_(start), limit_(limit) {}
    // False, writing nothing, when the attribute does not fit before the limit.
    bool write(uint16_t type, const void* value, size_t length);
    size_t end() const { return end_; }

private:
    uint8_t* message_;
    size_t end_;
    size_t limit_;
};

// Walks the attributes of a received message; an attribute whose header or value would pass the
// end of the message ends the walk and marks the message as cut.
class stun_reader {
public:
    // `length` is the datagram's; the message's own length field bounds it further.
    stun_reader(const uint8_t* message, size_t length);
    // The next attribute, or false at the end.
    bool next(uint16_t& type, const uint8_t*& value, size_t& length);
    // An attribute ran past the message.
    bool cut() const { return cut_; }

private:
    const uint8_t* message_;
    size_t at_;
    size_t end_;
    bool cut_ = false;
};

// A Binding request: PRIORITY, USE-CANDIDATE when asked, ICE-CONTROLLING or ICE-CONTROLLED.
// The message's length, 0 when `room` is below 44 bytes.
size_t stun_build_check(uint8_t* buffer, size_t room, const stun_check& check);
stun_class stun_classify(const uint8_t* data, size_t length);
// False for a message too short or one whose attributes do not hold together (an attribute past
// the message's end, a PRIORITY of other than 4 or a role of other than 8 bytes): such a check is
// dropped.
bool stun_parse_check(const uint8_t* data, size_t length, stun_check& out);
// A Binding success response with XOR-MAPPED-ADDRESS `source`; 0 when it does not fit.
size_t stun_build_success(uint8_t* buffer, size_t room, const stun_check& request,
                          const sock_address& source);
// A Binding error response with ERROR-CODE; 0 when `room` is below 28 bytes.
size_t stun_build_error(uint8_t* buffer, size_t room, const stun_check& request, const stun_error& error);
// True for an error response; code 0 and an empty reason without (or with a cut) ERROR-CODE.
bool stun_parse_error(const uint8_t* data, size_t length, stun_error& out);

// XOR-MAPPED-ADDRESS (and the relay's XOR addresses): 0, or -1 for an unknown family. `out`
// takes up to 20 bytes.
int stun_xor_encode(const sock_address& address, const uint8_t transaction[12], uint8_t out[20],
                    size_t& length);
// 0, or -1 for a value that is no address (first byte not 0, family 1 of other than 8 bytes,
// family 2 of other than 20, another family).
int stun_decode_address(const uint8_t* value, size_t length, bool xor_coded, const uint8_t transaction[12],
                        sock_address& out);

}  // namespace sipua
