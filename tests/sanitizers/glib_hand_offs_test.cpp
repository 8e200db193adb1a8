#include <gtest/gtest.h>
#include <string>

#include "probe_run.h"
#include "temp_folder.h"

namespace {

sanitizer_probes::run hand_offs(const std::string& mode, const TempFolder& folder) {
    return sanitizer_probes::run_probe(HAND_OFFS_PROGRAM, mode, folder);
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
        const sanitizer_probes::run ran = hand_offs(r.mode, folder);
        if (r.racing_frame) {
            EXPECT_EQ(ran.status, sanitizer_probes::kThreadSanitizerReported) << ran.output;
            EXPECT_NE(ran.output.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << ran.output;
            EXPECT_NE(ran.output.find(r.racing_frame), std::string::npos) << ran.output;
        } else {
            EXPECT_EQ(ran.status, 0) << ran.output;
            EXPECT_EQ(ran.output.find("ThreadSanitizer"), std::string::npos) << ran.output;
        }
    }
}
