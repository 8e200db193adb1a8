#include <cstring>

#include "parlo_core/utils.h"

namespace parlo::common {

// glibc's strerror_r (the GNU form) may return a static text instead of filling the buffer, and
// its texts carry no line break; an unknown code gives "Unknown error <code>".
std::string Utils::getSystemErrorText(uint32_t code) {
    char buffer[256];
    const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

}  // namespace parlo::common
