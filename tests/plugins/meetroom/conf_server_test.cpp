// The conference manager on the engine's real session (libQelConf.so) against the local service's
// meeting server over TCP: the session's events reach the UI thread as the manager's states.
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "conf_manager.h"
#include "hang_guard.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "meeting_engine/meeting_protocol.h"
#include "meetroom_events.h"
#include "peers/loopback/meeting_server.h"
#include "uilib/dispatcher.h"

namespace {

using namespace qel::meetroom;
using namespace std::chrono_literals;

class ConfServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::Post([] {});  // the UI thread is this one, made before the line posts
        log_ = new line_log;
        log_interface::instance()->attach(log_);
        ASSERT_TRUE(server_.start(0)) << server_.last_error();
        events_.RegisterEvent(EVT_MR_CONF_STATE, &state_handler_);
        start(L"127.0.0.1:" + std::to_wstring(server_.port()));
    }
    void TearDown() override {
        manager_.Stop();
        events_.RemoveEvent(EVT_MR_CONF_STATE, &state_handler_);
        log_interface::instance()->detach();
    }

    void start(std::wstring server) {
        conf_context context;
        context.server_url = [server] { return server; };
        context.user_number = [] { return 1001; };
        context.user_name = [] { return std::wstring(L"张三"); };
        context.create_session = create_video_conf;
        manager_.Start(std::move(context));
        manager_.CreateSession();
    }
    // Serves the UI thread until the state `last` was posted (or the guard ran out), then gives
    // every state posted so far. The session's events reach the UI thread in order, so a state too
    // many of an earlier step shows before it: each case ends with a step whose state is such a
    // sentinel.
    std::vector<int32_t> states_through(int32_t last) {
        const auto limit = std::chrono::steady_clock::now() + hang_guard::limit(5s);
        UiLib::Dispatcher::ServeUntil([&] {
            return std::find(states_.begin(), states_.end(), last) != states_.end() ||
                   std::chrono::steady_clock::now() > limit;
        });
        return states_;
    }
    void log_in() {
        ASSERT_TRUE(manager_.Login(L"1001"));
        ASSERT_EQ(states_through(0), std::vector<int32_t>{0});
        ASSERT_TRUE(manager_.IsLoggedIn());
        states_.clear();
    }

    line_log* log_ = nullptr;
    loopback::MeetingServer server_;
    UiLib::EventCenter events_;
    UiLib::EventCenter process_events_;
    ConfManager manager_{events_, process_events_};
    std::vector<int32_t> states_;
    UiLib::EventHandler state_handler_{
        [this](UiLib::EventArgs& args) { states_.push_back(static_cast<int32_t>(args.wParam)); }};
};

TEST_F(ConfServerTest, LoginAsTheUserPostsStateZeroOnceTheServerAnswers) {
    log_in();
    EXPECT_EQ(manager_.GetFailureKind(), CONF_FAIL_NONE);
    EXPECT_EQ(manager_.GetLastCode(), 0);
    const std::vector<loopback::MeetingRecord> received = server_.received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().type, qelconf::meeting::MT_LOGIN);
    // Nothing more until the line ends.
    server_.close_connections();
    EXPECT_EQ(states_through(1), std::vector<int32_t>{1});
}

TEST_F(ConfServerTest, TheServersAnswersAndTheLinesEndArePostedAsStates) {
    // 53 with the server's error code.
    server_.refuse(qelconf::meeting::MT_LOGIN, 17);
    ASSERT_TRUE(manager_.Login(L"1001"));
    EXPECT_EQ(states_through(17), std::vector<int32_t>{17});
    EXPECT_FALSE(manager_.IsLoggedIn());
    EXPECT_EQ(manager_.GetFailureKind(), CONF_FAIL_LOGIN);
    EXPECT_EQ(manager_.GetLastCode(), 17);
    server_.allow(qelconf::meeting::MT_LOGIN);
    states_.clear();

    // 53 with 0 after 52 with 0 (the connect alone posts nothing), then 51 when the server ends it.
    log_in();
    server_.close_connections();
    EXPECT_EQ(states_through(1), std::vector<int32_t>{1});
    EXPECT_FALSE(manager_.IsLoggedIn());
    states_.clear();

    // 50 for a packet the line cannot read (a member left without its id).
    log_in();
    server_.send_raw(std::string("\x00\x51\x00\x02\x22\x00", 6));
    EXPECT_EQ(states_through(1), std::vector<int32_t>{1});
    EXPECT_FALSE(manager_.IsLoggedIn());
    states_.clear();

    // Nothing more after the line's end: the next login's state comes alone.
    log_in();
}

TEST_F(ConfServerTest, AClosedPortPostsTheRefusedConnect) {
    const std::wstring closed = L"127.0.0.1:" + std::to_wstring(server_.port());
    server_.stop();
    manager_.Stop();
    start(closed);
    ASSERT_TRUE(manager_.Login(L"1001"));
    EXPECT_EQ(states_through(10061), std::vector<int32_t>{10061});
    EXPECT_EQ(manager_.GetFailureKind(), CONF_FAIL_CONNECT);
    EXPECT_EQ(manager_.GetLastCode(), 10061);
    // Nothing more after the refusal: a second attempt's refusal comes next.
    states_.clear();
    ASSERT_TRUE(manager_.Login(L"1001"));
    EXPECT_EQ(states_through(10061), std::vector<int32_t>{10061});
}

}  // namespace
