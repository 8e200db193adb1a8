#pragma once

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "temp_folder.h"

// A fresh folder per test case, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    TempFolder scratch_;
    const std::filesystem::path folder_ = scratch_.path();
};

// Seconds since 1970 of a local calendar moment in the zone in force.
inline std::time_t local_epoch(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
