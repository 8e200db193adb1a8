#pragma once

#include <exception>
#include <string>

namespace parlo::sqlite {

// The one exception of the database layer: an SQLite result code, or -1 when the connection has
// no open handle, and a message. It logs itself when made. Caught inside the SDK's database code.
class SqlException : public std::exception {
public:
    SqlException(int code, const char* message);
    SqlException(int code, const std::string& message);

    const char* what() const noexcept override { return message_.c_str(); }
    int getCode() const { return code_; }
    const std::string& getMessage() const { return message_; }

private:
    int code_;
    std::string message_;
};

// Code and message of the exception for a connection without an open handle.
inline constexpr int kNoHandleCode = -1;
inline constexpr char kNoHandleMessage[] = "database uninitialized or closed!!!";

}  // namespace parlo::sqlite
