#pragma once

#include <cstddef>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "winport/clock.h"

// The SDK's own log: plog's severities and records, appenders that receive every record, and the
// PARLO_LOG* statements. A statement whose severity is disabled (or before any logger exists)
// builds nothing.
namespace parlo::log {

enum Severity : int { none = 0, fatal = 1, error = 2, warning = 3, info = 4, debug = 5, verbose = 6 };

// "FATAL" ... "VERB"; "NONE" for any value outside 1..6.
const char* severityName(int severity);

struct Record {
    winport::Clock::wall_time time;
    int severity = none;
    long threadId = 0;
    int line = 0;
    std::string function;  // qualified: namespace, class and name
    std::string file;      // the SDK always leaves it empty
    std::string message;
};

// Receives every record; called from any thread, also from several at once.
class Appender {
public:
    virtual ~Appender() = default;
    virtual void write(const Record& record) = 0;
};

class Logger {
public:
    explicit Logger(Severity maxSeverity) : maxSeverity_(maxSeverity) {}

    bool enabled(int severity) const { return severity <= maxSeverity_; }
    void addAppender(Appender* appender);
    void removeAppender(Appender* appender);
    void write(const Record& record);

private:
    const Severity maxSeverity_;
    std::shared_mutex mutex_;
    std::vector<Appender*> appenders_;
};

// The process's logger, null until the log is set up.
Logger* logger();
// The process's logger, created with the maximum severity DEBUG when missing. It lives to the
// end of the process, so code running during static destruction can still log.
Logger& ensureLogger();

inline bool enabled(int severity) {
    Logger* current = logger();
    return current && current->enabled(severity);
}

// "parlo::common::File::createDirs" out of g++'s __PRETTY_FUNCTION__ text: namespace, class and
// name, without return type, parameters or template arguments. Inside a lambda it names the
// enclosing function.
std::string qualifiedFunctionName(std::string_view prettyFunction);

// A call site's qualified name, worked out at its first use into the site's own static storage
// (the qualified name is never longer than the __PRETTY_FUNCTION__ text it comes from). It has no
// destructor, so destructors of static objects still log under it after the call site's other
// statics are gone, and no heap block: the name goes with its library's mapping, even when the
// library is unloaded before the process ends.
template <std::size_t Size>
class CallSiteName {
public:
    explicit CallSiteName(const char (&prettyFunction)[Size]) {
        const std::string name = qualifiedFunctionName(std::string_view(prettyFunction, Size - 1));
        size_ = name.copy(text_, Size);
    }
    std::string_view view() const noexcept { return {text_, size_}; }

private:
    char text_[Size];
    std::size_t size_ = 0;
};

// Collects one record's message and hands the record to the logger when destroyed. Wide text is
// written as UTF-8 and a null C string as "(null)".
class RecordStream {
public:
    RecordStream(int severity, std::string_view function, int line);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    template <class T>
    RecordStream& operator<<(const T& value) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, char*> || std::is_same_v<D, const char*>)
            appendText(value);
        else if constexpr (std::is_same_v<D, wchar_t*> || std::is_same_v<D, const wchar_t*>)
            appendWide(value);
        else if constexpr (std::is_convertible_v<const T&, std::wstring_view>)
            appendWide(std::wstring_view(value));
        else
            stream_ << value;
        return *this;
    }

private:
    void appendText(const char* text);
    void appendWide(const wchar_t* text);
    void appendWide(std::wstring_view text);

    Record record_;
    std::ostringstream stream_;
};

}  // namespace parlo::log

// One log statement under an explicit function name: PARLO_LOG_AS(severity, name) << parts...
// (a loop that runs at most once, so the statement is safe inside an unbraced if/else).
#define PARLO_LOG_AS(severity, function)                                                                   \
    for (bool parlo_log_once_ = ::parlo::log::enabled(severity); parlo_log_once_; parlo_log_once_ = false) \
    ::parlo::log::RecordStream((severity), (function), __LINE__)

// The qualified name of the enclosing function, worked out once per call site (the text seen
// inside this lambda is the enclosing function's followed by the lambda's).
#define PARLO_FUNCTION_NAME()                                                              \
    ([]() -> std::string_view {                                                            \
        static const ::parlo::log::CallSiteName parlo_function_name_(__PRETTY_FUNCTION__); \
        return parlo_function_name_.view();                                                \
    }())

#define PARLO_LOG(severity) PARLO_LOG_AS(severity, PARLO_FUNCTION_NAME())

#define PARLO_LOGF PARLO_LOG(::parlo::log::fatal)
#define PARLO_LOGE PARLO_LOG(::parlo::log::error)
#define PARLO_LOGW PARLO_LOG(::parlo::log::warning)
#define PARLO_LOGI PARLO_LOG(::parlo::log::info)
#define PARLO_LOGD PARLO_LOG(::parlo::log::debug)
#define PARLO_LOGV PARLO_LOG(::parlo::log::verbose)
