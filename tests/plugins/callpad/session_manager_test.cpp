// The session manager's SIP line over the SIP user agent, with the fake global data loaded as the
// host loads it: registration at the local service's kamailio, refusals by a sipp registrar and
// the 30-s retry on the test's clock, the settings and the packet log's switches.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fake_global_data.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "interface/statebank_wrapper.h"
#include "peers/sipp_peer.h"
#include "callpad/relay_setting.h"
#include "session_manager.h"
#include "sipua/sip_api_impl.h"
#include "sipua/sip_engine.h"
#include "temp_folder.h"
#include "voip_registrar.h"
#include "winport/clock.h"

namespace qel::callpad {
namespace {

using namespace std::chrono_literals;

// The test's clock, moved by hand, counting each thread's reads: a thread that reads it twice
// after a move has looked at it since the move.
class counted_clock : public winport::Clock {
public:
    wall_time wall_now() const override { return clock_.wall_now(); }
    // The time is taken first and the read counted after it. A read may therefore carry the time
    // from before a move and still be counted after it, which is why one new read proves nothing
    // and two do.
    steady_time steady_now() const override {
        const steady_time now = clock_.steady_now();
        std::lock_guard guard(lock_);
        ++reads_[std::this_thread::get_id()];
        return now;
    }
    void advance(std::chrono::nanoseconds by) { clock_.advance(by); }
    std::map<std::thread::id, int> reads() const {
        std::lock_guard guard(lock_);
        return reads_;
    }

private:
    winport::ManualClock clock_;
    mutable std::mutex lock_;
    mutable std::map<std::thread::id, int> reads_;
};

// Runs the session manager and the user agent on a clock that moves only when a test moves it. No
// thread here carries SIP events to the manager: a test fetches them from the agent with
// next_registration_result(), so the manager learns of an answer only when the test asks.
class CallpadSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data_.loaded()); }
    void TearDown() override {
        // The manager goes first: it holds a pointer to the agent, and its callbacks write into
        // this fixture.
        manager_.reset();
        api_.stop();
    }
    session_manager& manager() {
        // Built at the first call, so a test can set addresses and write ini files beforehand.
        // After manager_.reset() the next call builds a new one over the same folder and global
        // data.
        if (!manager_) {
            session_environment environment;
            environment.globals = &data_.globals;
            environment.sip = &api_;
            environment.program_folder = folder_.path().wstring();
            environment.data_folder = folder_.path().wstring();
            environment.data_root = folder_.path().wstring();
            // Only the event number is kept. The lock allows a post from a thread other than the
            // test's, such as the retry's.
            environment.post = [this](int32_t event, intptr_t, intptr_t) {
                std::lock_guard guard(posted_lock_);
                posted_.push_back(event);
            };
            environment.set_unregistered = [this](bool value) { unregistered_ = value; };
            manager_ = std::make_unique<session_manager>(std::move(environment));
        }
        return *manager_;
    }
    int posted(int32_t event) {
        std::lock_guard guard(posted_lock_);
        return int(std::count(posted_.begin(), posted_.end(), event));
    }
    bool logged(const std::wstring& part) { return data_.logged(part); }
    // Waits until `condition` holds, the clock standing still, the agent's worker woken as the
    // API wakes it (its wait runs on the test's clock): what the registrar's answers bring needs
    // no time of the clock, and moving it meanwhile ran the agent's retransmission timers against
    // a registrar that is merely slow.
    template <typename Condition>
    bool standing_until(Condition condition) {
        return hang_guard::poll_until(
            [&] {
                // The engine may not exist yet, hence the check. The wake is repeated at every
                // poll, since the agent's own wait would not end while the clock stands still.
                if (sipua::sip_engine* engine = api_.engine()) engine->input().wake();
                return condition();
            },
            3000ms, 2ms);
    }
    // The next registration result handed to the manager as the SIP event thread does; its
    // online flag, or -1 when none came.
    int next_registration_result() {
        sipua::sip_event event{};
        if (!standing_until([&] { return api_.get_event(&event, 0); })) return -1;
        // An event of another kind has been taken from the queue by now and is lost, so call this
        // only where a registration result is due next.
        if (event.kind != sipua::SIP_EVENT_REGISTERED && event.kind != sipua::SIP_EVENT_REGISTER_FAILED) return -1;
        sipua::sip_status status{};
        // The event tells only success or failure; the code comes from the line's status. A 403
        // thus reaches the manager as online false with code 403, and the result here is 0.
        api_.get_line_respond(uint32_t(event.handle), &status);
        const bool online = event.kind == sipua::SIP_EVENT_REGISTERED;
        manager().on_register_event(uint32_t(event.handle), "7", online, status.code);
        return online ? 1 : 0;
    }
    void write_local(const std::string& text) { std::ofstream(folder_ / "qel_voip.ini") << text; }
    // The flags sit in different sections, output_flag under [global] and enable_log under [sip].
    // The file is replaced as a whole at each call.
    void write_switches(int output_flag, int enable_log) {
        std::ofstream(folder_ / "log.ini") << "[global]\noutput_flag=" << output_flag << "\n[sip]\nenable_log="
                                           << enable_log << "\n";
    }

    TempFolder folder_;
    // True once a thread that had not read the clock before `known` was taken has read it twice
    // since `since` was taken (the retry's own thread, which started after `known`), or once the
    // retry is no longer pending (it fired: its thread looks no more).
    bool new_thread_looked(const std::map<std::thread::id, int>& known, const std::map<std::thread::id, int>& since) {
        // The deadline runs on the real clock, as the test's clock would never reach it by itself.
        const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(5s);
        while (std::chrono::steady_clock::now() < deadline) {
            // True here means that the retry fired, so the caller still has to check
            // retry_pending() to tell this from a thread that merely looked.
            if (manager().retry_pending() == 0) return true;
            for (const auto& [thread, count] : clock_.reads()) {
                if (known.count(thread)) continue;
                const auto before = since.find(thread);
                // A thread with 3 reads in `since` must reach 5, and one absent from it must reach
                // 2. The first new read may have fetched its time before the clock was moved; the
                // second began after that.
                if (count >= (before == since.end() ? 0 : before->second) + 2) return true;
            }
            std::this_thread::yield();
        }
        return false;
    }

    // The order of these members matters: the clock is built before the scope that installs it,
    // and the scope before the global data, the agent and the manager. They are destroyed in
    // reverse, so none of them outlives the clock.
    counted_clock clock_;
    winport::ScopedClock scope_{clock_};
    fake_global_data data_;
    sipua::sip_api_impl api_;
    std::unique_ptr<session_manager> manager_;
    std::mutex posted_lock_;
    std::vector<int32_t> posted_;
    bool unregistered_ = false;
};

TEST_F(CallpadSession, RegistersOnceAtTheServiceRegistrarAndUnregisters) {
    devservice::VoipRegistrar registrar;
    std::string error;
    ASSERT_TRUE(registrar.start(0, (folder_ / "registrar"), error)) << error;
    ASSERT_TRUE(registrar.set_password("7", "tok-7"));
    // The address has to be set before register_user(), and the port is known only once the
    // registrar has started.
    data_.set_url(L"qel_voip_addr", (L"127.0.0.1:" + std::to_wstring(registrar.port())).c_str());
    ASSERT_TRUE(manager().sip_start());
    EXPECT_TRUE(logged(L"get sip interface ok: lib version[3.0.0.4]"));
    EXPECT_TRUE(logged(L"session_manager::sip_start(): user[7] start sip success, times: "));

    EXPECT_EQ(manager().register_user(), 0);
    EXPECT_TRUE(logged(L"session_manager::register_user(): success, user[7], reg line[65]"));
    EXPECT_TRUE(logged(L"session_manager::register_user(): server config udp"));
    EXPECT_FALSE(unregistered_);
    // Until this call the manager has not heard the registrar's answer, so the "ack ok" line can
    // be looked for only after it.
    EXPECT_EQ(next_registration_result(), 1) << registrar.output();
    EXPECT_TRUE(logged(L"user[7] register sip ack ok, reg line[65]"));
    EXPECT_NE(registrar.locations().find("7@"), std::string::npos) << registrar.locations();
    // The empty number makes the dial fail at once with 0; the call is made for the debug line it
    // brings.
    EXPECT_EQ(api_.dial(manager().reg_line(), "", 1), 0u);
    EXPECT_TRUE(logged(L"1040 dial(0 characters) error")) << "the agent's debug lines reach the log";

    EXPECT_EQ(manager().register_user(), -1);
    EXPECT_TRUE(logged(L"session_manager::register_user(): error! user[7] already register"));

    EXPECT_TRUE(manager().un_register());
    EXPECT_TRUE(unregistered_);
    EXPECT_EQ(posted(EVT_PHONE_VOIP_OFFLINE), 1);
    // un_register() returns before the registrar has dealt with the request, so its location table
    // is polled rather than read once.
    EXPECT_TRUE(standing_until([&] { return registrar.locations().find("7@") == std::string::npos; }))
        << "the registration went with Expires 0";
    EXPECT_FALSE(manager().un_register());
    EXPECT_TRUE(logged(L"session_manager::un_register(): error! user[7] already un_register"));
    // With the line gone there is nothing to register again, and the log line is the only sign of
    // it.
    manager().register_again();
    EXPECT_TRUE(logged(L"session_manager::register_again(): fail, reg line invalid"));
}

// The two codes run through one fixture, the manager and the agent being built anew for the
// second. The log is kept between them, but its line carries the code, so the 403's line cannot
// satisfy the 406's check.
TEST_F(CallpadSession, ARefusalPostsTheLineOfflineAndIsRetried30sLaterButNotA406) {
    for (const int code : {403, 406}) {
        SCOPED_TRACE(code);
        peers::sipp_peer registrar(std::string(CALLPAD_SIPP) + "/registrar_refuses_" + std::to_string(code) + ".xml");
        ASSERT_TRUE(registrar.started());
        data_.set_url(L"qel_voip_addr", (L"127.0.0.1:" + std::to_wstring(registrar.port())).c_str());
        ASSERT_TRUE(manager().sip_start());
        ASSERT_EQ(manager().register_user(), 0);
        // Taken before the refusal is handed over, because that is what starts the retry. Its
        // thread is then missing from `known` and can be recognised by its reads.
        const auto known = clock_.reads();
        EXPECT_EQ(next_registration_result(), 0) << registrar.output();
        EXPECT_EQ(posted(EVT_PHONE_VOIP_OFFLINE), 1);
        EXPECT_TRUE(logged(L"user[7] register sip ack failed! errcode[" + std::to_wstring(code) + L"]"));
        if (code == 406) {
            EXPECT_EQ(manager().retry_pending(), 0u) << "no retry after a 406";
        } else {
            EXPECT_NE(manager().retry_pending(), 0u);
            clock_.advance(29s);
            // Without this wait the next checks could pass merely because the retry's thread had
            // not yet noticed the moved clock.
            ASSERT_TRUE(new_thread_looked(known, clock_.reads())) << "the retry's thread saw 29 s pass, or fired";
            EXPECT_NE(manager().retry_pending(), 0u) << "not before 30 s";
            EXPECT_EQ(registrar.received("REGISTER").size(), 1u);
            // 29 s + 1 s completes the 30 s, and the second REGISTER follows.
            clock_.advance(1s);
            EXPECT_TRUE(standing_until([&] { return registrar.received("REGISTER").size() == 2; }))
                << registrar.trace();
            // The answer to the second REGISTER is not fetched, so the manager hears of no new
            // refusal and sets no further retry.
            EXPECT_EQ(manager().retry_pending(), 0u);
        }
        manager_.reset();
        api_.stop();
        // The count of offline posts is expected to be 1 in each pass, so it has to start from
        // nothing.
        posted_.clear();
    }
}

TEST_F(CallpadSession, SettingsOfTheServiceAndOfTheLocalFileWithTheirLogLines) {
    peers::sipp_peer local_registrar(std::string(CALLPAD_SIPP) + "/registrar_refuses_406.xml");
    ASSERT_TRUE(local_registrar.started());
    // The service gives a TCP address at port 9, and the local file below overrides both the
    // address and the transport. Each source leaves its own log line, so the final "do register"
    // line shows what won: auth mode 1, sip_tcp 0.
    data_.set_url(L"qel_tcp_voip_addr", L"127.0.0.1:9");
    data_.set_url(L"qel_stun_addr", L"2@1@127.0.0.1:3478");
    write_local("[sip_proxy]\nqel_voip_addr=127.0.0.1:" + std::to_string(local_registrar.port()) +
                "\nsip_tcp=0\nauth=1\n");
    ASSERT_TRUE(manager().sip_start());
    ASSERT_EQ(manager().register_user(), 0);
    for (const wchar_t* line : {L"session_manager::register_user(): server config tcp",
                                L"session_manager::register_user(): local config voip addr",
                                L"session_manager::register_user(): local config tcp=0",
                                L"session_manager::register_user(): local config auth=1",
                                L"session_manager::register_user(): do register sip, user[7], auth mode[1], auth md5[0], "
                                L"sip_tcp[0]"})
        EXPECT_TRUE(logged(line)) << kx::utility::wide_to_utf8(line);
    // The log tells only what was read; the REGISTER arriving at this registrar proves which
    // address was used.
    EXPECT_TRUE(standing_until([&] { return local_registrar.received("REGISTER").size() == 1; })) << "the local address wins";

    // The relay record for the other modules; its password in no log line.
    const std::string password = relay_password("127.0.0.1:3478", default_password_run);
    auto* common = data_.globals.common_data_mgr.get();
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->get_narrow_a(), "127.0.0.1");
    EXPECT_EQ(common->get_int_a(), 3478);
    EXPECT_EQ(common->get_narrow_b(), "127.0.0.1:3478");
    EXPECT_EQ(common->get_narrow_c(), password);
    EXPECT_FALSE(logged(kx::utility::utf8_to_wide(password)));
    EXPECT_FALSE(logged(L"register sip: no stun server"));
}

TEST_F(CallpadSession, ThePacketLogNeedsBothSwitches) {
    struct switches_case {
        int output_flag, enable_log;
        bool written;
    };
    for (const switches_case c : {switches_case{1, 1, true}, {1, 0, false}, {0, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.output_flag) + "/" + std::to_string(c.enable_log));
        // Removes the log of the pass before; otherwise the file written with both switches on
        // would still be there in the later passes.
        std::filesystem::remove_all(folder_ / "log");
        // Written before manager() builds the pass's manager, so the switches are in place
        // whenever it reads them.
        write_switches(c.output_flag, c.enable_log);
        peers::sipp_peer registrar(std::string(CALLPAD_SIPP) + "/registrar_refuses_406.xml");
        data_.set_url(L"qel_voip_addr", (L"127.0.0.1:" + std::to_wstring(registrar.port())).c_str());
        ASSERT_TRUE(manager().sip_start());
        ASSERT_EQ(manager().register_user(), 0);
        // The result itself does not matter here; waiting for it makes sure that packets have
        // passed which could be logged.
        next_registration_result();
        // Manager and agent are ended before the look, so nothing can still create the file
        // afterwards.
        manager_.reset();
        api_.stop();
        EXPECT_EQ(std::filesystem::exists(folder_ / "log/sip_7.log"), c.written);
    }
}

TEST_F(CallpadSession, WithoutTheAgentEverythingAnswersNoAndLogs) {
    // Only the global data is set, so the manager can log but has no agent. The first log line
    // checked comes from its constructor; the calls after it must fail by their results without
    // reaching for the absent agent.
    session_environment environment;
    environment.globals = &data_.globals;
    session_manager lonely(std::move(environment));
    EXPECT_TRUE(logged(L"get sip interface error"));
    EXPECT_FALSE(lonely.sip_start());
    EXPECT_TRUE(logged(L"session_manager::sip_start(): fail, sip interface null"));
    EXPECT_EQ(lonely.register_user(), -1);
    EXPECT_FALSE(lonely.un_register());
    EXPECT_FALSE(lonely.init_play_svc());
    EXPECT_TRUE(logged(L"session_manager::InitPlaySvc(): fail, play interface null"));
}

}  // namespace
}  // namespace qel::callpad
