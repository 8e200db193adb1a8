#include "parlo_core/sdk_log.h"

#include <mutex>

#include "parlo_build_info.h"
#include "parlo_core/file.h"
#include "parlo_core/log.h"
#include "parlo_core/rolling_file_appender.h"
#include "parlo_core/utils.h"

namespace parlo::log {
namespace {

std::string versionLine() {
    return std::string("* sdk version: ") + build::version + ", time: " + build::time +
           ", id: " + build::revision;
}

}  // namespace

bool setupSdkLog(const std::string& logFolder) {
    if (logFolder.empty()) return false;
    static std::once_flag once;
    std::call_once(once, [&logFolder] {
        const std::string name =
            "parlo_" + common::Utils::formatTime(common::Utils::getNowMilliseconds(), "%F %H.%M.%S") +
            ".plog";
        common::File::createDirs(logFolder);
        // Lives to the end of the process, like the logger it is attached to.
        auto* appender = new RollingFileAppender(logFolder + name);
        ensureLogger().addAppender(appender);
    });
    return true;
}

std::vector<std::string> startBannerLines(const std::string& startTime) {
    const std::string stars(95, '*');
    return {"",
            "",
            stars,
            "**** parlo log begin " + startTime + " ****",
            versionLine(),
            versionLine(),
            versionLine(),
            stars,
            "",
            ""};
}

std::vector<std::string> shutdownBannerLines(const std::string& stopTime) {
    return {" parlo log shutdown " + stopTime + " " + std::string(53, '*'), versionLine(), versionLine(),
            versionLine()};
}

}  // namespace parlo::log
