// The password form of the user service's calls.

#include "parlo_api/encrypt_password.h"

#include <cstdint>
#include <vector>

#include "parlo_core/crypt.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::service {

namespace {

constexpr std::size_t kKeySize = 16;

}  // namespace

std::string encryptPassword(std::string key, const std::string& password) {
    key.resize(kKeySize, '0');
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    std::vector<unsigned char> cipher;
    if (!common::Crypt::AES_Encrypt_CBC_128(
            cipher, password.data(), static_cast<std::uint32_t>(password.size()), keyBytes, keyBytes)) {
        PARLO_LOG_AS(log::error, "parlo::service::encryptPassword") << "AES_Encrypt_CBC_128 failed";
        return {};
    }
    return common::Utils::toHex(cipher.data(), static_cast<unsigned>(cipher.size()));
}

std::string encryptPassword(const std::wstring& key, const std::wstring& password) {
    return encryptPassword(common::Utils::toUTF8(key), common::Utils::toUTF8(password));
}

}  // namespace parlo::service
