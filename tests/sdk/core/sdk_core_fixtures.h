#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "temp_folder.h"

namespace sdk_core_test {

using ::TempFolder;

// Local time is UTC while the test runs, so formatted times are fixed.
class UtcTime {
public:
    UtcTime() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz, hadTz_ = true;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcTime() {
        if (hadTz_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

// 2019-04-08 11:54:06 UTC.
inline constexpr std::int64_t aprilEighth2019 = 1554724446;

}  // namespace sdk_core_test
