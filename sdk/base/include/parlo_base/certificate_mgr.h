#pragma once

#include <cstdint>
#include <string>

namespace parlo::manager {

// Key material of the long connection's login.
class CertificateMgr {
public:
    struct Certificate {
        int32_t version = 1;
        std::string key;  // 16 lower-case hex characters, shared with the long-connection server
    };

    virtual ~CertificateMgr() = default;

    // Version 1 and the login key, a setting of the installation ("login_certificate_key" of
    // the service keys); the key is empty (and that logged) when the setting is missing.
    Certificate getCertificate() const;
    // A new session key for one login: 16 upper-case hex characters from the system's random
    // generator; empty (and logged) when the generator fails.
    std::string createSessionKey() const;
};

extern CertificateMgr certificateMgr;

}  // namespace parlo::manager
