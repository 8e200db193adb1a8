#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "peers/run_tool.h"
#include "temp_folder.h"

namespace {

// ThreadSanitizer's exit status of a program it reported on (its option exitcode, not changed by
// the tests' options).
constexpr int kReported = 66;

struct run {
    int status = -1;
    std::string output;
};

// Runs the program in `mode` with this test's sanitizer options (the suppressions of the tree).
run hand_offs(const std::string& mode, const TempFolder& folder) {
    const std::string log = (folder.path() / (mode + ".txt")).string();
    run result;
    const pid_t pid = peers::start_tool({HAND_OFFS_PROGRAM, mode}, log);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    std::ifstream in(log);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
    return result;
}

}  // namespace

// Every stack of a callback GLib or GStreamer calls holds their frames, so a suppression of the
// library would hide the races of our callbacks too: a race of our code on a GLib thread is
// reported, as is a hand-off through GLib's lock that nobody showed; shown, it is not.
TEST(ThreadSanitizerSuppressions, ARaceOfOurCodeOnAGLibThreadIsReportedAndAShownHandOffIsNot) {
    struct row {
        const char* mode;
        const char* racing_frame;  // null: no report
    };
    const row rows[] = {
        {"lost-update", "count_on_glib_thread"},
        {"queue", "fill_on_glib_thread"},
        {"shown", nullptr},
    };
    TempFolder folder;
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        const run ran = hand_offs(r.mode, folder);
        if (r.racing_frame) {
            EXPECT_EQ(ran.status, kReported) << ran.output;
            EXPECT_NE(ran.output.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << ran.output;
            EXPECT_NE(ran.output.find(r.racing_frame), std::string::npos) << ran.output;
        } else {
            EXPECT_EQ(ran.status, 0) << ran.output;
            EXPECT_EQ(ran.output.find("ThreadSanitizer"), std::string::npos) << ran.output;
        }
    }
}
