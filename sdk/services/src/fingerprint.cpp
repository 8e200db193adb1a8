/*
 * Reduces text, wide text, doubles and messages to bytes and hashes those with one function,
 * fnv1a. The bytes are laid out low byte first, so a fingerprint does not depend on the machine's
 * byte order.
 */
#include "parlo_services/fingerprint.h"

#include <cstring>

#include "parlo_core/log.h"
#include "parlo_core/utf16.h"
#include "parlo_core/utils.h"

namespace parlo::manager::fingerprint {

// FNV-1a in 32 bits: the product wraps modulo 2^32 and the result is widened, so its upper half is
// 0. Empty input gives 2166136261.
std::uint64_t fnv1a(const void* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

std::uint64_t ofText(std::string_view text) {
    return fnv1a(text.data(), text.size());
}

std::uint64_t ofWide(std::wstring_view text) {
    const std::u16string units = common::utf16::toUtf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return ofText(bytes);
}

std::uint64_t ofDouble(double value) {
    // The two zeros compare equal but differ in the sign bit.
    if (value == 0.0) value = 0.0;  // negative zero
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[sizeof bits];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(bits & 0xFF);
        bits >>= 8;
    }
    return fnv1a(bytes, sizeof bytes);
}

// No message gives 0, while a message with an empty id gives 2166136261.
std::uint64_t ofMessage(const std::shared_ptr<types::MessageItem>& message) {
    return message ? ofWide(message->msgId) : 0;
}

void warnUnknown(const char* typeName) {
    PARLO_LOGW << (typeName ? common::Utils::demangle(typeName).c_str() : nullptr) << " is unknown!!";
}

}  // namespace parlo::manager::fingerprint
