#include "runtime_log.h"

#include <google/protobuf/stubs/logging.h>
#include <iterator>
#include <parlo_core/log.h>
#include <winport/clock.h>

namespace proto::wire {

namespace {

int sdk_severity(google::protobuf::LogLevel level) {
    switch (level) {
        case google::protobuf::LOGLEVEL_INFO:
            return parlo::log::info;
        case google::protobuf::LOGLEVEL_WARNING:
            return parlo::log::warning;
        case google::protobuf::LOGLEVEL_ERROR:
            return parlo::log::error;
        case google::protobuf::LOGLEVEL_FATAL:
            break;
    }
    return parlo::log::fatal;
}

void write_runtime_line(google::protobuf::LogLevel level, const char* file, int line,
                        const std::string& text) {
    // Never destroyed: the runtime may still log while the process ends.
    static auto* once_per_second = new OncePerPeriod(std::chrono::seconds(1));
    if (once_per_second->admit(text, winport::clock().steady_now())) {
        PARLO_LOG(sdk_severity(level)) << "protobuf " << file << ":" << line << ": " << text;
    }
}

}  // namespace

bool OncePerPeriod::admit(const std::string& text, time_point now) {
    std::lock_guard lock(mutex_);
    // A clock set back (a test's clock) does not hold a text back either.
    const auto expired = [&](time_point last) { return now < last || now - last >= period_; };
    for (auto entry = last_admitted_.begin(); entry != last_admitted_.end();) {
        entry = expired(entry->second) ? last_admitted_.erase(entry) : std::next(entry);
    }
    return last_admitted_.emplace(text, now).second;
}

void route_runtime_log() {
    google::protobuf::SetLogHandler(&write_runtime_line);
}

}  // namespace proto::wire
