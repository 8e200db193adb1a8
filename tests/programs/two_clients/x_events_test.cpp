// The two-client suite's wait for a program's queued X events, against a Qt program of ours on
// the private X server of the test.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>

#include "test_folders.h"
#include "uitest/child_program.h"
#include "uitest/ui_driver.h"
#include "x_events.h"

using namespace std::chrono_literals;

namespace {

bool printed(uitest::ChildProgram& program, const std::string& line) {
    return uitest::pump_until([&] { return program.output().find(line + "\n") != std::string::npos; }, 30000);
}

}  // namespace

TEST(XEvents, AProgramWhoseWindowGoesAsThePingComesIsAskedAgainThroughTheWindowItShowsThen) {
    uitest::ChildProgram peer(test_folders::test_bin("/x-events-peer"), {});
    ASSERT_TRUE(peer.started());
    ASSERT_TRUE(printed(peer, "shown"));
    EXPECT_TRUE(two_clients::handled_queued_events(peer.pid(), 60s));
    EXPECT_TRUE(printed(peer, "replaced")) << "the ping went to the window that went";
}

TEST(XEvents, AProgramThatReadsNoEventsIsNotTakenForSettled) {
    uitest::ChildProgram peer(test_folders::test_bin("/x-events-peer"), {});
    ASSERT_TRUE(peer.started());
    ASSERT_TRUE(printed(peer, "shown"));
    ASSERT_EQ(::kill(peer.pid(), SIGSTOP), 0);
    EXPECT_FALSE(two_clients::handled_queued_events(peer.pid(), 3s));
    ::kill(peer.pid(), SIGCONT);
}
