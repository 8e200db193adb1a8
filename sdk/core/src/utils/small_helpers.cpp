#include <atomic>

#include "parlo_core/utils.h"

namespace parlo::common {

std::uint32_t Utils::nextRequestId() {
    static std::atomic<std::uint32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The device type the service knows this client by.
int Utils::getDeviceType() {
    return 1;
}

std::string Utils::toHex(const void* data, unsigned int length) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace parlo::common
