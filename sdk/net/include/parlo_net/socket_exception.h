#pragma once

#include <exception>
#include <string>

namespace parlo::exception {

// A failure of the long connection's socket layer; it never leaves that layer.
class SocketException : public std::exception {
public:
    enum Kind {
        UNKNOWN = 0,
        NOT_OPEN = 1,
        TIMED_OUT = 2,
        END_OF_FILE = 3,
        INTERRUPTED = 4,
        BAD_ARGS = 5,
        CORRUPTED_DATA = 6,
        INTERNAL_ERROR = 7,
    };

    SocketException(int kind, std::string message);
    // The message followed by ": " and the system's text for `errorCode`.
    SocketException(int kind, const std::string& message, int errorCode);

    int getType() const { return kind_; }
    const char* what() const noexcept override;

private:
    int kind_;
    std::string message_;
};

}  // namespace parlo::exception
