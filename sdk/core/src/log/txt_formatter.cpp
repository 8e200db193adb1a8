#include "parlo_core/txt_formatter.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace parlo::log {

std::string formatLine(const Record& record) {
    using namespace std::chrono;
    const auto sinceEpoch = record.time.time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
    const long millis = static_cast<long>(duration_cast<milliseconds>(sinceEpoch).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);

    char head[64];
    std::snprintf(head, sizeof head, "%02d-%02d %02d:%02d:%02d.%03ld %-5s [%ld] [", local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis,
                  severityName(record.severity), record.threadId);
    std::string line = head;
    line.reserve(line.size() + record.file.size() + record.function.size() + record.message.size() + 16);
    line += record.file;
    line += record.function;
    line += '@';
    line += std::to_string(record.line);
    line += "] ";
    line += record.message;
    line += '\n';
    return line;
}

}  // namespace parlo::log
