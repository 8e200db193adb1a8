#pragma once

#include <string>
#include <vector>

namespace parlo::log {

// Opens the SDK log in `logFolder` (UTF-8, ending in "/"): one file "parlo_<start time>.plog" per
// process, zlib-compressed frames, maximum severity DEBUG. False only for an empty folder text; a
// second call keeps the first file and adds nothing.
bool setupSdkLog(const std::string& logFolder);

// The messages of the start banner (ten INFO records) and of the closing banner (four), for the
// given start or stop time ("%F %T").
std::vector<std::string> startBannerLines(const std::string& startTime);
std::vector<std::string> shutdownBannerLines(const std::string& stopTime);

}  // namespace parlo::log
