#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parlo/export.h"

namespace parlo {

// General helpers the SDK library exports to the modules that link it.
class PARLO_API utils {
public:
    // AES-128-CBC with PKCS#7 padding; key and IV are 16 bytes each and only read.
    static void AESEncryptCBC128(std::vector<unsigned char>& out, const void* data, unsigned int size,
                                 const unsigned char* const key, const unsigned char* const iv);
    static bool AESDecryptCBC128(std::vector<unsigned char>& out, const void* data, unsigned int size,
                                 const unsigned char* const key, const unsigned char* const iv);

    // 32 hex digits of the MD5 digest.
    static std::wstring MD5Encrypt(const void* data, int size, bool upperCase);

    // A new id: "w_" and 16 base-62 characters.
    static std::wstring CreateUUID();

    // Local time of `time` (seconds, milliseconds or microseconds since 1970) in a strftime
    // format, "%F %T" when empty.
    static std::wstring FormatTime(std::int64_t time, const std::wstring& format);

    // The SDK's current time since 1970 (the server's clock once a login told it).
    static std::int64_t GetNowTimeMicroseconds();
    static std::int64_t GetNowTimeMilliseconds();
    static std::int64_t GetNowTimeSeconds();
};

}  // namespace parlo
