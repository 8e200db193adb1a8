#include "parlo/utils.h"
#include "parlo_core/crypt.h"
#include "parlo_core/utils.h"

namespace parlo {

using common::Utils;

void utils::AESEncryptCBC128(std::vector<unsigned char>& out, const void* data, unsigned int size,
                             const unsigned char* const key, const unsigned char* const iv) {
    common::Crypt::AES_Encrypt_CBC_128(out, data, size, key, iv);
}

bool utils::AESDecryptCBC128(std::vector<unsigned char>& out, const void* data, unsigned int size,
                             const unsigned char* const key, const unsigned char* const iv) {
    return common::crypt_detail::decryptCbc128("parlo::utils::AESDecryptCBC128", out, data, size, key, iv);
}

std::wstring utils::MD5Encrypt(const void* data, int size, bool upperCase) {
    return Utils::toUnicode(
        common::Crypt::MD5_Hex(data, size > 0 ? static_cast<std::size_t>(size) : 0, upperCase));
}

std::wstring utils::CreateUUID() {
    return Utils::toUnicode(Utils::createUniqueId());
}

std::wstring utils::FormatTime(std::int64_t time, const std::wstring& format) {
    return Utils::toUnicode(Utils::formatTime(time, Utils::toUTF8(format)));
}

std::int64_t utils::GetNowTimeMicroseconds() {
    return Utils::getNowMicroseconds();
}

std::int64_t utils::GetNowTimeMilliseconds() {
    return Utils::getNowMilliseconds();
}

std::int64_t utils::GetNowTimeSeconds() {
    return GetNowTimeMilliseconds() / 1000;
}

}  // namespace parlo
