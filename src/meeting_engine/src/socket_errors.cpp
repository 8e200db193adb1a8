/*
 * Maps errno values of socket calls to the SOCK_ERR codes declared in conf_codes.h, so that
 * callers deal in one set of numbers.
 */
#include <cerrno>

#include "meeting_engine/conf_codes.h"

namespace qelconf {

std::int32_t socket_error_of(int error_number) {
    switch (error_number) {
        // EAGAIN has the same value as this on Linux, so a separate case for it would not compile
        // there.
        case EWOULDBLOCK:
            return SOCK_ERR_WOULD_BLOCK;
        case EINPROGRESS:
            return SOCK_ERR_IN_PROGRESS;
        case EALREADY:
            return SOCK_ERR_ALREADY;
        case EADDRNOTAVAIL:
            return SOCK_ERR_ADDRESS_NOT_AVAILABLE;
        case ENETDOWN:
            return SOCK_ERR_NETWORK_DOWN;
        case ENETUNREACH:
            return SOCK_ERR_NETWORK_UNREACHABLE;
        case ECONNABORTED:
            return SOCK_ERR_CONNECTION_ABORTED;
        case ECONNRESET:
            return SOCK_ERR_CONNECTION_RESET;
        case ENOBUFS:
            return SOCK_ERR_NO_BUFFERS;
        case EISCONN:
            return SOCK_ERR_IS_CONNECTED;
        case ETIMEDOUT:
            return SOCK_ERR_TIMED_OUT;
        case ECONNREFUSED:
            return SOCK_ERR_CONNECTION_REFUSED;
        case EHOSTUNREACH:
            return SOCK_ERR_HOST_UNREACHABLE;
        default:
            // Other values stay recognisable: EPIPE, 32 on Linux, gives 10032. Zero would give
            // 10000, so callers test for success first.
            return 10000 + error_number;
    }
}

}  // namespace qelconf
