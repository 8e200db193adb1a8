#include "meeting_engine/rtmp_url.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace qelconf {
namespace {

bool above_space(char c) {
    return static_cast<signed char>(c) > ' ';
}

}  // namespace

bool parse_rtmp_url(const char* text, rtmp_url* out) {
    if (!out) return false;
    *out = rtmp_url{};
    if (!text || static_cast<signed char>(text[0]) < ' ') return false;
    const char* marker = std::strstr(text, "://");
    // Looks at the four characters before "://", in any letter case; the distance test keeps this
    // from reading in front of the text.
    if (!marker || marker - text < 4 || strncasecmp(marker - 4, "rtmp", 4) != 0) return false;
    const std::string rest = marker + 3;
    if (rest.size() < 5) return false;
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return false;
    out->has_host = true;
    out->host = rest.substr(0, slash);
    std::string application = rest.substr(slash + 1);
    const std::size_t colon = out->host.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = out->host.substr(colon + 1);
        out->host.resize(colon);
        // Without a leading digit the port keeps its default. Reading stops at the first other
        // character, so "1936x" gives 1936.
        if (!digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0]))) {
            unsigned long port = 0;
            for (char c : digits) {
                if (!std::isdigit(static_cast<unsigned char>(c))) break;
                port = port * 10 + static_cast<unsigned long>(c - '0');
                if (port > 65535) {
                    out->application = application;
                    return true;
                }
            }
            out->port = static_cast<std::uint16_t>(port);
        }
    }
    const std::size_t next = application.find('/');
    // The first slash splits, so the stream may hold more of them. A slash at the very start would
    // leave the application empty, so that text stays whole.
    if (next != std::string::npos && next != 0) {
        const std::string stream = application.substr(next + 1);
        application.resize(next);
        if (!stream.empty() && above_space(stream[0])) {
            out->has_stream = true;
            out->stream = stream;
        }
    }
    out->application = application;
    return true;
}

}  // namespace qelconf
