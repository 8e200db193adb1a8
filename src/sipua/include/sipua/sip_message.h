#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sipua/counted_string.h"
#include "sipua/net_address.h"
#include "sipua/sdp_stream.h"
#include "sipua/sip_api.h"

namespace sipua {

// Method codes (4 is not used).
enum sip_method : int32_t {
    SIP_NO_METHOD = 0,
    SIP_REGISTER = 1,
    SIP_INVITE = 2,
    SIP_BYE = 3,
    SIP_REFER = 4,  // only as the method of a response's CSeq
    SIP_CANCEL = 5,
    SIP_OPTIONS = 6,
    SIP_ACK = 7,
};

// Message kinds.
enum sip_kind : int32_t {
    SIP_KIND_NONE = 0,
    SIP_KIND_REQUEST = 1,
    SIP_KIND_RESPONSE = 2,
    SIP_KIND_ACK = 3,
};

// The method name of a code; null for an unknown one.
const char* sip_method_name(int32_t method);

// A From or To value; the URI always carries its scheme.
struct sip_address {
    counted_string display_name;
    counted_string user;
    counted_string uri;
    counted_string tag;
};

// One received SIP message, parsed once at construction and read-only afterwards (but for the To
// tag that a 180 gives the dialog). Reference-counted: the engine and a session may both hold it.
class sip_message {
public:
    sip_message(const sip_message&) = delete;
    sip_message& operator=(const sip_message&) = delete;

    // Parses `length` bytes from `peer`; `valid` tells whether the message can be used. Never
    // reads outside [data, data + length). Null when memory is short.
    static sip_message* parse(const sock_address& peer, const char* data, size_t length, bool& valid);

    void add_ref() { references_.fetch_add(1, std::memory_order_relaxed); }
    void release();

    int32_t kind() const { return kind_; }
    int32_t method() const { return method_; }
    const sock_address& peer_address() const { return peer_; }
    const counted_string& call_id() const { return call_id_; }
    const sip_address& from() const { return from_; }
    const sip_address& to() const { return to_; }
    // The builders store a new To tag into the request they answer.
    sip_address& to() { return to_; }
    const counted_string& via() const { return via_; }
    // Every Via header line of the message as received ("Via: VALUE\r\n" each), for its answers.
    const counted_string& via_lines() const { return via_lines_; }
    const sip_status& status() const { return status_; }
    uint32_t cseq() const { return cseq_; }
    uint32_t expires() const { return expires_; }
    const counted_string& nonce() const { return nonce_; }
    const counted_string& realm() const { return realm_; }
    const counted_string& contact() const { return contact_; }
    const sip_media_pair& media() const { return media_; }
    int32_t direction() const { return direction_; }

private:
    friend class sip_message_parser;
    friend class sdp_reader;
    sip_message() = default;
    ~sip_message() = default;

    std::atomic<int32_t> references_{1};
    int32_t kind_ = SIP_KIND_NONE;
    int32_t method_ = SIP_NO_METHOD;
    sock_address peer_;
    counted_string call_id_;
    sip_address from_;
    sip_address to_;
    sip_status status_{};
    counted_string via_;
    counted_string via_lines_;
    uint32_t cseq_ = 0;
    uint32_t expires_ = 0;
    counted_string nonce_;
    counted_string realm_;
    counted_string contact_;
    sip_media_pair media_;
    sip_sdp_stream audio_;
    sip_sdp_stream video_;
    int32_t direction_ = SDP_SENDRECV;
};

}  // namespace sipua
