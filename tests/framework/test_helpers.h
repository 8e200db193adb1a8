#pragma once

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

// A fresh folder per test case, named after it, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(QEL_BINARY_DIR) / "tests" / "framework_scratch" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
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
