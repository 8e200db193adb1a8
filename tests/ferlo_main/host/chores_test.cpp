/*
 * Checks three chores of the host: removing old log files, writing the desktop entry for the web
 * scheme, and choosing the delay of the update check. The first two work on real files in an
 * install_tree, while the scheduler gets every input through hooks and touches no files.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <utime.h>

#include "ferlo_host/host_chores.h"
#include "ferlo_host/update_schedule.h"
#include "install_tree.h"
#include "winport/clock.h"

using namespace ferlo;

namespace fs = std::filesystem;

namespace {

// The times are set after the write, which would otherwise leave the current time on the file.
void touch(const fs::path& path, int64_t seconds_since_epoch) {
    std::ofstream(path) << "x";
    const struct utimbuf times {
        static_cast<time_t>(seconds_since_epoch), static_cast<time_t>(seconds_since_epoch)
    };
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// A file that is missing reads as empty text.
std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(OldLogs, FilesOlderThanSevenDaysGoOthersStay) {
    install_tree tree;
    winport::ManualClock clock;
    winport::ScopedClock use(clock);
    // Taken from the manual clock, which does not move on between touch and the deletion, so the
    // one-second edge below is exact.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(clock.wall_now().time_since_epoch()).count();
    const fs::path folder = tree.root() / "log";
    fs::create_directories(folder / "old_folder");
    // 604800 seconds are seven days: that age stays, one second more goes.
    touch(folder / "exactly_seven_days.log", now - 604800);
    touch(folder / "one_second_older.log", now - 604801);
    touch(folder / "future.log", now + 3600);
    touch(folder / "fresh.log", now - 10);
    touch(folder / "old_folder" / "inside.log", now - 9999999);
    // Aged after the file inside was made, because creating it renews the folder's time.
    fs::last_write_time(folder / "old_folder",
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    delete_old_files(folder.wstring() + L"/");
    EXPECT_TRUE(fs::exists(folder / "exactly_seven_days.log"));
    EXPECT_FALSE(fs::exists(folder / "one_second_older.log"));
    EXPECT_TRUE(fs::exists(folder / "future.log"));
    EXPECT_TRUE(fs::exists(folder / "fresh.log"));
    EXPECT_TRUE(fs::exists(folder / "old_folder" / "inside.log"));
    // A folder that does not exist must be passed over without an exception.
    delete_old_files((tree.root() / "missing").wstring() + L"/");
}

TEST(WebProtocol, WritesOneDesktopEntryForTheScheme) {
    install_tree tree;
    const std::wstring program_folder = (tree.root() / "my \"apps\"").wstring() + L"/";
    regist_web_protocol(program_folder);
    const fs::path entry = tree.home() / ".local/share/applications/tolvapp.desktop";
    const std::string text = read(entry);
    EXPECT_NE(text.find("MimeType=x-scheme-handler/tolvapp;\n"), std::string::npos);
    // Two backslashes before each quote: one escapes the quote inside the quoted argument, and the
    // entry's string format doubles it.
    const std::string exec = "Exec=\"" + (tree.root() / "my \\\\\"apps\\\\\"").string() + "/tolv_ctrl\" %u\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
    EXPECT_NE(read(tree.home() / ".config/mimeapps.list").find("x-scheme-handler/tolvapp=tolvapp.desktop"),
              std::string::npos);

    // An entry already there, even another one, is left alone.
    std::ofstream(entry, std::ios::trunc) << "[Desktop Entry]\n";
    regist_web_protocol(L"/elsewhere/");
    EXPECT_EQ(read(entry), "[Desktop Entry]\n");
}

TEST(UpdateSchedule, MaximumDelayTakesOnlyPositiveMinutes) {
    std::wstring configured;
    UiLib::UINT armed_ms = 0;
    int opened = 0;
    update_scheduler scheduler(update_scheduler::hooks{
        [] { return false; }, [](bool, bool) { return false; }, [&](UiLib::HWND, int32_t) { ++opened; },
        [&](UiLib::HWND, UiLib::UINT, UiLib::UINT ms) { armed_ms = ms; }, [&] { return configured; },
        [] { return 1; }, [] { return 1000; }});
    const struct {
        const wchar_t* value;
        int32_t max_minutes;
    } cases[] = {{L"", 120}, {L"30", 30}, {L"0", 30}, {L"-5", 30}, {L"abc", 30}, {L"7", 7}};
    // One scheduler serves all rows, so a refused value keeps the maximum before it: 0, -5 and abc
    // stay at 30. The first row arms 1000 % 120 = 40 minutes, the last 1000 % 7 = 6.
    for (const auto& c : cases) {
        configured = c.value;
        scheduler.schedule_update_check(nullptr, true);
        EXPECT_EQ(scheduler.max_minutes(), c.max_minutes) << c.value;
        EXPECT_EQ(armed_ms, static_cast<UiLib::UINT>(1000 % c.max_minutes) * 60000u) << c.value;
    }
    EXPECT_EQ(opened, 0);
}
