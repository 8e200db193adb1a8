// A voice call between the two copies over the service's SIP registrar, on a machine without a
// sound device (the copies on the null device, as `make run` chooses there): A calls B from
// their conversation's call button, B answers with Enter on its ringing dock and brings up its
// phone window with a double click on the dock and hangs up there, and the call list of each
// shows the call ended.
#include <cstdlib>
#include <fstream>
#include <map>

#include "peers/run_tool.h"
#include "two_clients.h"

using namespace std::chrono_literals;

namespace two_clients {

namespace {

constexpr const char* kPhoneWindow = "callpad_phone";
constexpr const char* kDock = "callpad_dock";

class CallX11 : public TwoClients {
protected:
    void SetUp() override {
        setenv("QEL_SOUND", "null", 1);
        TwoClients::SetUp();
        // The call plug-in logs to the copies' output too, which a failed step prints.
        std::ofstream(dist_ / "data/log.ini", std::ios::app) << "\n[idll.callpad.dll]\nlevel=7953\noutput_flag=1\n";
        b_ = sign_in(accounts[1]);
        a_ = sign_in(accounts[0]);
    }
    void TearDown() override {
        a_.reset();
        b_.reset();
        TwoClients::TearDown();
        unsetenv("QEL_SOUND");
    }

    // The copy's dock on the X server once it has slid in wholly onto the screen (2400 pixels
    // wide) from beyond its edge: the copy's 340 x 110 window, as xdotool reads it.
    std::optional<place> dock_window(client& who) {
        const std::string listing = (folder_.path() / "windows.txt").string();
        std::optional<place> found;
        who.copy().wait_until(
            [&] {
                found.reset();
                std::filesystem::remove(listing);
                // "." matches every window's name: without a pattern the next word would be one.
                peers::run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(who.copy().pid()), ".",
                                 "getwindowgeometry", "--shell", "%@"},
                                listing);
                std::ifstream in(listing);
                windows_seen_ = std::string(std::istreambuf_iterator<char>(std::ifstream(listing).rdbuf()), {});
                std::map<std::string, int> window;
                for (std::string line; std::getline(in, line);) {
                    const size_t equals = line.find('=');
                    if (equals == std::string::npos) continue;
                    window[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
                    if (line.rfind("SCREEN=", 0) != 0) continue;
                    if (window["WIDTH"] == 340 && window["HEIGHT"] == 110 && window["X"] + 340 <= 2400) {
                        found = place{window["X"], window["Y"], window["X"] + 340, window["Y"] + 110};
                        dock_id_ = window["WINDOW"];
                    }
                }
                return found.has_value();
            },
            30s);
        return found;
    }

    // What xdotool listed last, for the message of a failed step.
    std::string windows_seen_;
    int dock_id_ = 0;
    std::unique_ptr<client> b_;
    std::unique_ptr<client> a_;
};

TEST_F(CallX11, ACallsBWhoAnswersAndHangsUpAndBothCallListsShowTheCall) {
    ASSERT_TRUE(a_->open_chat(accounts[1].user));
    a_->raise();
    ASSERT_TRUE(a_->click(kChatWindow, "btn_audio")) << a_->copy().output();
    // A's phone window shows the call going out; B's dock rings and slides in.
    ASSERT_TRUE(a_->place_of(kPhoneWindow, "btn_single_hangup", 30s)) << a_->copy().output();
    ASSERT_TRUE(b_->copy().wait_for("DoSipEventIncoming(): [voice]", 30s)) << b_->copy().output();
    const std::optional<place> dock = dock_window(*b_);
    ASSERT_TRUE(dock) << windows_seen_ << b_->copy().output();
    EXPECT_FALSE(a_->place_of(kPhoneWindow, "lbl_datetime", 0s)) << "no call in either list before";
    EXPECT_FALSE(b_->place_of(kPhoneWindow, "lbl_datetime", 0s));

    // (The dock's places are written where it was first painted, beyond the screen's edge; a
    // window's move paints nothing: it is found by its X window instead.)
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(dock_id_), "key", "Return"}));
    ASSERT_TRUE(a_->copy().wait_for("DoSipEventConnected(): [voice]", 20s)) << a_->copy().output();
    ASSERT_TRUE(b_->copy().wait_for("DoSipEventConnected(): [voice]", 20s)) << b_->copy().output();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(dock->centre_x()), std::to_string(dock->centre_y()),
                         "click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(b_->place_of(kPhoneWindow, "left_panel", 20s)) << b_->copy().output();

    // B's window, shown last, lies over A's: B hangs up there.
    ASSERT_TRUE(b_->click(kPhoneWindow, "btn_single_hangup"));
    ASSERT_TRUE(a_->copy().wait_for("DoSipEventClosed(): hangup [voice]", 20s)) << a_->copy().output();
    EXPECT_EQ(a_->copy().output().find("DoSipEventStreamlost"), std::string::npos) << "the media flowed";
    EXPECT_EQ(b_->copy().output().find("DoSipEventStreamlost"), std::string::npos);
    // A stored call's row shows its time (a call in progress shows its state instead).
    EXPECT_TRUE(a_->place_of(kPhoneWindow, "lbl_datetime", 20s)) << a_->copy().output();
    EXPECT_TRUE(b_->place_of(kPhoneWindow, "lbl_datetime", 20s)) << b_->copy().output();
}

}  // namespace

}  // namespace two_clients
