#pragma once

#include <exception>
#include <string>

namespace parlo::exception {

// A reply body that cannot be inflated; the request ends with its code and text.
class NetDataException : public std::exception {
public:
    explicit NetDataException(std::string message) : message_(std::move(message)) {}
    ~NetDataException() override = default;

    const char* what() const noexcept override { return message_.c_str(); }
    virtual int getCode() const { return 60100; }

private:
    std::string message_;
};

}  // namespace parlo::exception
