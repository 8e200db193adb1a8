// The program's first argument as a command record through a real sign-in against the loopback
// service: nothing runs before the login result, then the chat opens in the recording chat
// plug-in with the user cached under the record's name, and a call waits for its timer. One
// sign-in per process: one argument per test.
#include <memory>

#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/process_work_runner.h"
#include "interface/ipemo_op.h"
#include "interface/statebank_wrapper.h"
#include "main_sign_in_tree.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

struct argument_case {
    const char* what;
    const wchar_t* argument;
    bool chat;               // OpenChat(0, "1001") and user 1001 cached as "ann"
    const char* voice_call;  // the number called once the call's timer ran, or null
};

void PrintTo(const argument_case& c, std::ostream* out) {
    *out << c.what;
}

class CommandLineSignIn : public MainSignInTree, public ::testing::WithParamInterface<argument_case> {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        use_panels({"talkpane"}, {"callpad"});
    }
    void TearDown() override {
        set_host_arguments({});
        dlg_ferlo_main::set_command_actions_hook(nullptr);
        slow_timers.reset();
        MainSignInTree::TearDown();
    }

    // The index of the first record line holding `text`, -1 when none does.
    int first_line_with(const std::string& text) const {
        const std::vector<std::string> lines = tree.record();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // The name the global data's user cache holds for `id`; empty when it holds none.
    std::wstring cached_name(uint32_t id) {
        qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
        qel::glb::iuser_info* user = nullptr;
        if (!data || !data->user_lst_mgr || !data->user_lst_mgr->get_user_copy(id, &user, false) || !user)
            return L"";
        const std::wstring name = user->nickname->c_str();
        user->release();
        return name;
    }

    std::unique_ptr<uitest::TimerScale> slow_timers;
};

}  // namespace

TEST_P(CommandLineSignIn, TheRecordWaitsForTheLoginResultAndACallForItsTimer) {
    const argument_case& c = GetParam();
    set_host_arguments({c.argument});
    // From the main window's start on, its timers run a thousand times slower: the call's three
    // seconds cannot pass while the test looks; the test runs the timer itself.
    dlg_ferlo_main::set_command_actions_hook(
        [this](process_work_actions&) { slow_timers = std::make_unique<uitest::TimerScale>(1000); });
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    const UiLib::HWND handle = static_cast<UiLib::CWindowWnd*>(main_window->window_object())->GetHWND();
    ASSERT_TRUE(uitest::pump_until([&] { return first_line_with("im reg ret ok") >= 0; }, 20000))
        << "the main window had the login result";
    const int login_result = first_line_with("im reg ret ok");

    const int chat = first_line_with("talkpane.dll OpenChat 0 1001");
    if (c.chat) {
        EXPECT_GT(chat, login_result) << "the chat opened after the login result";
        EXPECT_EQ(cached_name(1001), L"ann");
    } else {
        EXPECT_EQ(chat, -1);
    }

    EXPECT_EQ(first_line_with("callpad.dll voice_call"), -1) << "no call before its timer";
    if (c.voice_call) {
        ASSERT_TRUE(UiLib::FireTimer(handle, process_work_runner::deferred_timer_id));
        EXPECT_TRUE(uitest::pump_until(
            [&] { return first_line_with(std::string("callpad.dll voice_call ") + c.voice_call) >= 0; }));
    }
    EXPECT_FALSE(UiLib::FireTimer(handle, process_work_runner::deferred_timer_id)) << "once";
    close_main(main_window);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineSignIn,
    ::testing::Values(argument_case{"chat", L"Ferlo:chat?user_id=1001&inner_id=5&user_name=Ann", true,
                                    nullptr},
                      argument_case{"call", L"ferlo:call?phone_num=123", false, "123"},
                      argument_case{"chat_without_inner_id", L"ferlo:chat?user_id=1001", false, nullptr}),
    [](const ::testing::TestParamInfo<argument_case>& info) { return std::string(info.param.what); });
