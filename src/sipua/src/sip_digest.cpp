#include "sipua/sip_digest.h"

#include <cstring>

#include "sipua/checksums.h"

namespace sipua {
namespace {

// MD5 over the texts joined by ':'.
template <typename... Texts>
char* md5_joined(char out[33], const char* first, Texts... rest) {
    md5_context context;
    md5_init(context);
    md5_update(context, first, std::strlen(first));
    for (const char* text : {rest...}) {
        md5_update(context, ":", 1);
        md5_update(context, text, std::strlen(text));
    }
    uint8_t digest[16];
    md5_final(context, digest);
    return md5_hex(digest, out);
}

}  // namespace

char* sip_digest_ha1(const char* user, const char* realm, const char* password, char out[33]) {
    return md5_joined(out, user, realm, password);
}

char* sip_digest_final(const char ha1[32], const char* nonce, const char* method, const char* uri,
                       char out[33]) {
    char ha2[33];
    md5_joined(ha2, method, uri);
    char ha1_text[33] = {};
    std::memcpy(ha1_text, ha1, 32);
    return md5_joined(out, ha1_text, nonce, static_cast<const char*>(ha2));
}

char* sip_digest_response(char out[33], const char* method, const char* nonce, const char* user,
                          const char* password, bool password_is_ha1, const char* uri, const char* realm) {
    char ha1[33] = {};
    if (password_is_ha1) {
        std::strncpy(ha1, password, 32);
        for (char& c : ha1) {
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        }
    } else {
        sip_digest_ha1(user, realm, password, ha1);
    }
    return sip_digest_final(ha1, nonce, method, uri, out);
}

}  // namespace sipua
