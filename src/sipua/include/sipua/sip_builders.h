#pragma once

#include <cstdint>

#include "sipua/counted_string.h"
#include "sipua/sdp_stream.h"
#include "sipua/sip_digest.h"
#include "sipua/sip_message.h"

namespace sipua {

// The two texts every builder of a session uses: the domain ("host:port" of the SIP server, also
// the Via value) and the User-Agent.
struct sip_builder_context {
    counted_string domain;
    counted_string user_agent;
};

// Each builder prints one complete message; empty on failure. Messages without a body are cut at
// 999 characters, those with SDP at their 9192-byte area.
counted_string sip_build_ack(const sip_builder_context& context, const sip_message& response);
// A 180 to an INVITE gives the dialog its To tag, stored into the request's To.
counted_string sip_build_response(const sip_builder_context& context, sip_message& request, int32_t method,
                                  int32_t code);
counted_string sip_build_ok_with_sdp(const sip_builder_context& context, const sip_message& invite,
                                     const sip_media_pair& media, uint8_t hold);
counted_string sip_build_cancel(const sip_builder_context& context, const sip_address& from,
                                const sip_address& to, const counted_string& call_id, uint32_t cseq);
counted_string sip_build_cancel(const sip_builder_context& context, const sip_message& request);
counted_string sip_build_bye(const sip_builder_context& context, const sip_address& from,
                             const sip_address& to, const counted_string& call_id, uint32_t cseq);
// A From without tag gets one, stored into `from` so that a re-INVITE repeats it.
counted_string sip_build_invite(const sip_builder_context& context, sip_address& from, const sip_address& to,
                                const counted_string& call_id, uint32_t cseq, const sip_media_pair& media,
                                const sip_challenge* challenge, uint8_t hold);
counted_string sip_build_register(const sip_builder_context& context, const sip_address& account,
                                  uint32_t cseq, uint32_t expires, const sip_challenge* challenge,
                                  const counted_string& call_id);
counted_string sip_build_refer(const sip_builder_context& context, const sip_address& from,
                               const sip_address& to, const sip_address& refer_to,
                               const sip_address& referred_by, const counted_string& call_id, uint32_t cseq);

// The reason text of a status code (compared as 16 bits); "Unknown Error" for others.
const char* sip_reason_phrase(int32_t code);

// 7 characters of "1-9a-zA-Z" from the system's cryptographic generator: tags must not be
// guessable, or a stranger could forge requests inside a dialog.
counted_string sip_random_tag();
// A random 32-bit value for Call-IDs.
uint32_t sip_random_u32();

}  // namespace sipua
