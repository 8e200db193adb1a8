#include "parlo_base/certificate_mgr.h"

#include <array>
#include <openssl/err.h>
#include <openssl/rand.h>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "winport/service_keys.h"

namespace parlo::manager {

CertificateMgr certificateMgr PARLO_STATIC_OBJECT(certificateMgr);

CertificateMgr::Certificate CertificateMgr::getCertificate() const {
    winport::ServiceKey setting = winport::service_key("login_certificate_key");
    if (!setting.ok()) PARLO_LOGE << "login certificate key missing from the service keys.";
    return {1, std::move(setting.value)};
}

std::string CertificateMgr::createSessionKey() const {
    std::array<unsigned char, 8> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        PARLO_LOGE << "session key generation failed. code: " << ERR_get_error();
        return {};
    }
    return common::Utils::toHex(bytes.data(), static_cast<unsigned>(bytes.size()));
}

}  // namespace parlo::manager
