#include <openssl/err.h>
#include <openssl/rand.h>
#include <random>

#include "parlo_core/base62.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::common {

std::string uniqueIdFromGuid(const std::array<std::uint8_t, 16>& guid) {
    std::uint64_t first = littleEndian64(guid, 0);
    std::uint64_t second = littleEndian64(guid, 8);
    if (first == 0 || second == 0) {
        PARLO_LOG_AS(log::warning, "parlo::common::Utils::createUniqueId")
            << "use custom algorithm create uuid.....";
        const auto sinceEpoch = winport::clock().wall_now().time_since_epoch();
        first = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100);
        std::random_device source;
        std::uniform_int_distribution<std::uint64_t> range(1000000000ULL, UINT64_MAX);
        second = range(source);
    }
    std::string id = "w_";
    appendBase62Digits(id, first);
    appendBase62Digits(id, second);
    return id;
}

std::string Utils::createUniqueId() {
    // A random (version 4 style) GUID from the system's generator.
    std::array<std::uint8_t, 16> guid{};
    if (RAND_bytes(guid.data(), static_cast<int>(guid.size())) != 1) {
        PARLO_LOGE << "create guid failed. code: " << ERR_get_error();
        guid.fill(0);
    }
    return uniqueIdFromGuid(guid);
}

}  // namespace parlo::common
