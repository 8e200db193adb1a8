#include <chrono>
#include <ctime>
#include <gtest/gtest.h>

#include "web_log.h"
#include "webapi_fixture.h"
#include "winport/clock.h"
#include "winport/known_folders.h"

namespace {

using namespace std::chrono_literals;
using webapi_test::file_bytes;
using webapi_test::utf16le;

std::string file_name_of(winport::Clock::wall_time at, std::tm& local) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    localtime_r(&seconds, &local);
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d.log", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return name;
}

std::string stamp_of(const std::tm& local) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d]", local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

class WebApiLog : public webapi_test::WebApiTest {
protected:
    winport::ManualClock clock_{winport::Clock::wall_time{std::chrono::seconds{1'711'965'807}}};
    winport::ScopedClock scoped_{clock_};
};

TEST_F(WebApiLog, ErrorLinesGoToTheDaysFileByteForByteAndDebugLinesNowhere) {
    std::tm first{};
    const std::string first_name = file_name_of(clock_.wall_now(), first);
    WEBAPI_LOG_DEBUG(L"SendHttpRequest Error : #%d", 4);
    WEBAPI_LOG_ERROR(L"Error : %ls", L"Failed to get job data");

    clock_.advance(24h);
    std::tm second{};
    const std::string second_name = file_name_of(clock_.wall_now(), second);
    WEBAPI_LOG_ERROR(L"Size=%d", 12);

    const auto folder = data_.path() / "WebAPI";
    EXPECT_EQ(file_bytes(folder / first_name),
              utf16le(stamp_of(first) + " ERROR    : Error : Failed to get job data\r\n"));
    EXPECT_EQ(file_bytes(folder / second_name), utf16le(stamp_of(second) + " ERROR    : Size=12\r\n"));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST_F(WebApiLog, AFolderThatCannotBeMadeFallsBackToTheProgramsFolder) {
    // A data home below a plain file cannot hold the log folder.
    const std::string blocker = data_ / "blocker";
    std::ofstream(blocker) << "x";
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    webapi::InitLog();
    EXPECT_TRUE(webapi::CurrentLogSettings().folder.empty());

    std::tm local{};
    const std::filesystem::path file =
        std::filesystem::path(winport::program_folder()) / file_name_of(clock_.wall_now(), local);
    std::filesystem::remove(file);
    WEBAPI_LOG_ERROR(L"Launch Client Timeout!!!");
    EXPECT_EQ(file_bytes(file), utf16le(stamp_of(local) + " ERROR    : Launch Client Timeout!!!\r\n"));
    std::filesystem::remove(file);
}

}  // namespace
