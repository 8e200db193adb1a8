#include <gtest/gtest.h>
#include <string>

#include "probe_run.h"
#include "temp_folder.h"

// Qt's text layout and event delivery call our handlers, cpp-httplib's server calls the HTTP
// handlers: a suppression naming such a library would hide every race of those handlers, as their
// caller's frame is in each of their stacks. A lost update of such a handler with a thread of ours
// is reported.
TEST(ThreadSanitizerSuppressions, ARaceOfAHandlerALibraryCallsIsReported) {
    struct row {
        const char* mode;
        const char* library_caller;  // the library's frame that called our handler
    };
    const row rows[] = {
        {"inline-object", "QAbstractTextDocumentLayout::drawInlineObject"},
        {"window-input", "QWindow::event"},
        {"http-handler", "httplib::Server::dispatch_request"},
    };
    TempFolder folder;
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        const sanitizer_probes::run ran = sanitizer_probes::run_probe(LIBRARY_CALLBACKS_PROGRAM, r.mode, folder);
        EXPECT_EQ(ran.status, sanitizer_probes::kThreadSanitizerReported) << ran.output;
        EXPECT_NE(ran.output.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find("count_unguarded"), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find(r.library_caller), std::string::npos) << ran.output;
    }
}
