#include "parlo_net/socket_exception.h"

#include "parlo_core/utils.h"

namespace parlo::exception {

SocketException::SocketException(int kind, std::string message) : kind_(kind), message_(std::move(message)) {}

SocketException::SocketException(int kind, const std::string& message, int errorCode)
    : kind_(kind), message_(message + ": " + common::Utils::getSystemErrorText(errorCode)) {}

const char* SocketException::what() const noexcept {
    if (!message_.empty()) return message_.c_str();
    switch (kind_) {
        case UNKNOWN:
            return "SocketException: Unknown transport exception";
        case NOT_OPEN:
            return "SocketException: Transport not open";
        case TIMED_OUT:
            return "SocketException: Timed out";
        case END_OF_FILE:
            return "SocketException: End of file";
        case INTERRUPTED:
            return "SocketException: Interrupted";
        case BAD_ARGS:
            return "SocketException: Invalid arguments";
        case CORRUPTED_DATA:
            return "SocketException: Corrupted Data";
        case INTERNAL_ERROR:
            return "SocketException: Internal error";
        default:
            return "SocketException: (Invalid exception type)";
    }
}

}  // namespace parlo::exception
