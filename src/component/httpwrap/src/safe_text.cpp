/*
 * Cuts URLs short for log lines and finds characters that would end a header line.
 */
#include "safe_text.h"

namespace qel::curl {

std::string url_for_log(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

bool breaks_header_line(const std::string& text) {
    // The length of 3 keeps the NUL, at which the constructor would otherwise stop.
    static const std::string line_breakers("\r\n\0", 3);
    return text.find_first_of(line_breakers) != std::string::npos;
}

}  // namespace qel::curl
