#include "parlo_core/base62.h"

namespace parlo::common {

void appendBase62Digits(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out += base62Alphabet[value % 62];
        value /= 62;
    }
}

std::uint64_t littleEndian64(const std::array<std::uint8_t, 16>& bytes, std::size_t offset) {
    std::uint64_t value = 0;
    for (std::size_t i = 8; i-- > 0;) value = (value << 8) | bytes[offset + i];
    return value;
}

}  // namespace parlo::common
