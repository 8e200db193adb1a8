#pragma once

#include <cstdint>
#include <string>

namespace qelconf {

// The parts of "rtmp://host[:port]/application[/stream]".
struct rtmp_url {
    bool has_host = false;
    std::string host;
    std::string application;
    bool has_stream = false;
    std::string stream;
    std::uint16_t port = 1935;
};

// Fills `out` from the URL text; false (and `out` unusable: no host) when the text is not an rtmp
// URL with a host: a first character below space (or a byte of 0x80 and above), no "://" behind a
// scheme ending in "rtmp" (any letter case), fewer than 5 characters behind "://", no '/' behind
// the host. A port above 65535 keeps 1935 and leaves application and stream uncut.
bool parse_rtmp_url(const char* text, rtmp_url* out);

}  // namespace qelconf
