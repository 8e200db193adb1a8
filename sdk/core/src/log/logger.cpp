#include <algorithm>
#include <atomic>

#include "parlo_core/log.h"

namespace parlo::log {
namespace {

std::atomic<Logger*> current{nullptr};
std::mutex creation;

}  // namespace

const char* severityName(int severity) {
    static constexpr const char* names[] = {"NONE", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "VERB"};
    return severity >= fatal && severity <= verbose ? names[severity] : names[0];
}

void Logger::addAppender(Appender* appender) {
    std::unique_lock lock(mutex_);
    appenders_.push_back(appender);
}

void Logger::removeAppender(Appender* appender) {
    std::unique_lock lock(mutex_);
    appenders_.erase(std::remove(appenders_.begin(), appenders_.end(), appender), appenders_.end());
}

void Logger::write(const Record& record) {
    // Shared: threads write at the same time, each appender serialises its own file. A removal
    // waits for the writes under way, so no write reaches an appender after it was removed.
    std::shared_lock lock(mutex_);
    for (Appender* appender : appenders_) appender->write(record);
}

Logger* logger() {
    return current.load(std::memory_order_acquire);
}

Logger& ensureLogger() {
    if (Logger* existing = logger()) return *existing;
    std::lock_guard lock(creation);
    if (Logger* existing = logger()) return *existing;
    // Never destroyed: records written during static destruction still find it.
    auto* created = new Logger(debug);
    current.store(created, std::memory_order_release);
    return *created;
}

}  // namespace parlo::log
