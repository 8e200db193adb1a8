// The screen-capture entry with a stub capture library: the begin event first with the hide flag,
// the end event with the library's answer from the UI thread, none without the library.
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "capture_recorder.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "test_folders.h"

namespace {

using namespace std::chrono_literals;

class CaptureEntry : public popkit_test::capture_recorder {};

TEST_F(CaptureEntry, BeginsWithTheHideFlagAndEndsWithTheAnswer) {
    use_library(test_folders::test_bin("/camera_stub.dll"));
    capture().start_capture(1);
    EXPECT_EQ(begins(), (std::vector<uintptr_t>{1}));
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }));
    EXPECT_EQ(ends().front(), (popkit_test::host_event{3, 21198, 1}));
}

TEST_F(CaptureEntry, WithoutTheLibraryOnlyBegins) {
    use_library(test_folders::test_bin("/no_such_camera.dll"));
    capture().start_capture(0);
    EXPECT_EQ(begins(), (std::vector<uintptr_t>{0}));
    // Every request has ended once finish returns; what the UI thread still had to run, too.
    capture().finish();
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(ends().empty());
}

// Without an absolute path (the program folder unknown) the library is not looked up by its
// name along the library search path: nothing loads, a line says so, and the begin has no end.
TEST_F(CaptureEntry, ALibraryWithoutAnAbsolutePathIsNeverLoaded) {
    auto* log = new line_log;
    log->add_ref();
    log_interface::instance()->attach(log);
    use_library("camera_stub.dll");
    capture().start_capture(1);
    // The stub by its full path answers after the refused request would have.
    use_library(test_folders::test_bin("/camera_stub.dll"));
    capture().start_capture(0);
    EXPECT_EQ(begins(), (std::vector<uintptr_t>{1, 0}));
    ASSERT_TRUE(uitest::pump_until([&] { return !ends().empty(); }));
    capture().finish();
    EXPECT_EQ(ends(), (std::vector<popkit_test::host_event>{{3, 21198, 1}}));
    EXPECT_EQ(log->count(L"the capture library is not loaded"), 1);
    log_interface::instance()->detach();
    log->release();
}

TEST_F(CaptureEntry, TwoQuickRequestsEndTwice) {
    use_library(test_folders::test_bin("/camera_stub.dll"));
    capture().start_capture(0);
    capture().start_capture(1);
    EXPECT_EQ(begins(), (std::vector<uintptr_t>{0, 1}));
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 2; }));
    for (const auto& end : ends()) EXPECT_EQ(end, (popkit_test::host_event{3, 21198, 1}));
}

TEST_F(CaptureEntry, WithoutThePluginObjectNoEnd) {
    qel::popkit::services().host = nullptr;
    use_library(test_folders::test_bin("/camera_stub.dll"));
    capture().start_capture(0);
    // Every request has ended once finish returns; what the UI thread still had to run, too.
    capture().finish();
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(ends().empty());
}

}  // namespace
