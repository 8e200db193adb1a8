#pragma once

#include <string>

namespace qel::curl {

// A URL as log lines may show it: without its query or fragment, where passwords and tokens travel.
std::string url_for_log(const std::string& url);

// True when the text could end a header line and start another (CR, LF or NUL).
bool breaks_header_line(const std::string& text);

}  // namespace qel::curl
