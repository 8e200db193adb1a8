/*
 * Prints libcurl's debug callbacks to standard error, with a prefix for the direction, and masks
 * the password command.
 */
#include "ftp_trace.h"

#include <cstdio>
#include <strings.h>

namespace crashsend {

int write_ftp_trace(CURL*, curl_infotype type, char* data, size_t size, void*) {
    const char* prefix = nullptr;
    switch (type) {
        case CURLINFO_TEXT:
            prefix = "* ";
            break;
        case CURLINFO_HEADER_IN:
            prefix = "< ";
            break;
        case CURLINFO_HEADER_OUT:
            prefix = "> ";
            break;
        default:
            return 0;  // file data and TLS records
    }
    if (type == CURLINFO_HEADER_OUT && size >= 5 && strncasecmp(data, "PASS ", 5) == 0) {
        std::fprintf(stderr, "%sPASS ****\n", prefix);
        return 0;
    }
    // The data has no terminating zero, so the size bounds the print; line ends come from the data
    // itself.
    std::fprintf(stderr, "%s%.*s", prefix, static_cast<int>(size), data);
    return 0;
}

}  // namespace crashsend
