#pragma once

#include <cstdint>

#include "sipua/counted_string.h"

namespace sipua {

// What a session keeps of the last 401 or 407 and of its account's password.
struct sip_challenge {
    counted_string nonce;
    counted_string realm;
    counted_string password;  // the password, or its HA1 when password_is_ha1
    int32_t password_is_ha1 = 0;
};

// Digest of RFC 2617 without qop (the RFC 2069 form), MD5 only. Every output is 32 lower-case hex
// digits and a zero.
char* sip_digest_ha1(const char* user, const char* realm, const char* password, char out[33]);
char* sip_digest_final(const char ha1[32], const char* nonce, const char* method, const char* uri,
                       char out[33]);
char* sip_digest_response(char out[33], const char* method, const char* nonce, const char* user,
                          const char* password, bool password_is_ha1, const char* uri, const char* realm);

}  // namespace sipua
