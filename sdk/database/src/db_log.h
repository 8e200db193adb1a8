#pragma once

#include <sstream>
#include <string>

namespace parlo::sqlite::detail {

// One error-level log record of the database layer under the qualified name of its function;
// a null text is written as "(null)".
class ErrorRecord {
public:
    explicit ErrorRecord(const char* prettyFunction) : function_(prettyFunction) {}
    ~ErrorRecord();
    ErrorRecord(const ErrorRecord&) = delete;
    ErrorRecord& operator=(const ErrorRecord&) = delete;

    ErrorRecord& operator<<(const char* text) {
        stream_ << (text ? text : "(null)");
        return *this;
    }
    template <class T>
    ErrorRecord& operator<<(const T& value) {
        stream_ << value;
        return *this;
    }

private:
    const char* function_;
    std::ostringstream stream_;
};

}  // namespace parlo::sqlite::detail

#define PARLO_SQLITE_LOGE ::parlo::sqlite::detail::ErrorRecord(__PRETTY_FUNCTION__)
