#include <gtest/gtest.h>
#include <string>

#include "probe_run.h"
#include "temp_folder.h"

// GLib's main loop calls the callbacks it dispatches and the browser engine calls the page calls'
// handlers: a leak suppression naming such a library would hide every leak of those callbacks, as
// the library's frames are in each of their allocation stacks. A block such a callback loses is
// reported, with the tree's list, the toolkit tests' compiled-in one and the engine programs' own
// (this test runs as they do), and it is the only block reported: the engine's own are not.
TEST(LeakSanitizerSuppressions, ABlockLostInACallbackALibraryMakesIsReported) {
    struct row {
        const char* mode;
        const char* callback;  // our frame in the lost block's allocation stack
    };
    const row rows[] = {
        {"glib-callback", "lose_in_glib_callback"},
        {"page-call", "requestStarted"},
    };
    TempFolder folder;
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        const sanitizer_probes::run ran = sanitizer_probes::run_probe(LIBRARY_LEAKS_PROGRAM, r.mode, folder);
        EXPECT_NE(ran.status, 0) << ran.output;
        EXPECT_NE(ran.output.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find("Direct leak of 4096 byte(s)"), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find(r.callback), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find("SUMMARY: AddressSanitizer: 4096 byte(s) leaked in 1 allocation(s)."),
                  std::string::npos)
            << ran.output;
    }
}
