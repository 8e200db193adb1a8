// The windows that open update runs: the main window's new-version notice, update request and
// delayed timer, and the login window's first version notice.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "own_process.h"
#include "uilib/message_box.h"
#include "uitest/ui_driver.h"
#include "update_tree.h"

using namespace ferlo;

namespace {

class UpdateCallers : public UpdateTree {
protected:
    void SetUp() override {
        UpdateTree::SetUp();
        const std::string md5 = serve("patch_9.0.9.zip", "0123456789");
        serve_config(
            "{\"target_version\":\"9.0.9\",\"max_incr_patch\":5,\"version_list\":[{\"version\":\"9.0.9\","
            "\"update_style\":0,\"patch_url\":\"" +
            base_url() + "patch_9.0.9.zip\",\"patch_md5\":\"" + md5 + "\",\"patch_size\":10}]}");
    }
    void TearDown() override {
        if (main_window && UiLib::IsWindow(main_handle)) {
            main_window->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
        }
        UpdateTree::TearDown();
    }

    // The global data knows a newer version; `mandatory`: this one is below the minimum.
    void versions(bool mandatory) {
        qel::glb::icommon_data_mgr* common = manager->main().get_statebank_wrapper()->common_data_mgr.get();
        common->set_latest_version(L"9.0.9");
        if (mandatory) common->set_min_version(L"9.0.8");
    }
    void open_main_window() {
        install(base_url());
        main_window = new dlg_ferlo_main;
        main_handle = main_window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0);
        ASSERT_NE(main_handle, nullptr);
    }
    bool updater_started() {
        return uitest::pump_until([&] { return tree.record_starting("updater: ").size() == 3; }, 120000);
    }
    // The client logs this before it starts the updater, on the thread that asks: once the call
    // that would have started it returned, its absence means nothing was started.
    bool updater_asked_to_start() const { return update_logged(L"dlg_download_patch::__start_update()"); }
    // The client leaves once per process: a case that sees the main window leave after an earlier
    // one did runs again in a process of its own (ctest runs each case alone anyway).
    static bool& main_window_left_in_this_process() {
        static bool left = false;
        return left;
    }
    bool main_window_leaves() {
        const bool left = uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }, 60000);
        main_window_left_in_this_process() = true;
        return left;
    }

    dlg_ferlo_main* main_window = nullptr;
    UiLib::HWND main_handle = nullptr;
};

TEST_F(UpdateCallers, AMandatoryVersionPutOffLeavesTheClientOfflineWithANote) {
    open_main_window();
    versions(true);
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    get_main_event_center().SendEvent(qel::kx::events::EVT_NEW_VERSION_AVAILABLE);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(L"9.0.9"), std::wstring::npos) << "the question names the newest version";
    EXPECT_NE(boxes[1].find(L"已无法登录"), std::wstring::npos) << "the note after the question";
    EXPECT_TRUE(main_window->presence().force_out);
    EXPECT_FALSE(dlg_download_patch::instance().is_window_open());
    EXPECT_TRUE(UiLib::IsWindow(main_handle));
}

TEST_F(UpdateCallers, AMandatoryVersionAgreedRunsTheUpdateAtOnceAndTheMainWindowLeaves) {
    if (main_window_left_in_this_process()) {
        EXPECT_EQ(run_current_test_alone(), 0) << "the case in a process of its own";
        return;
    }
    open_main_window();
    versions(true);
    get_main_event_center().SendEvent(qel::kx::events::EVT_NEW_VERSION_AVAILABLE);
    ASSERT_TRUE(updater_started());
    EXPECT_EQ(boxes.size(), 1u) << "a type 1 run asks nothing more";
    EXPECT_EQ(dlg_download_patch::instance().type(), 1);
    EXPECT_TRUE(main_window_leaves());
    EXPECT_EQ(launched, 1);
}

TEST_F(UpdateCallers, TheUserAskingForTheUpdateOpensARunThatAsksFirst) {
    if (main_window_left_in_this_process()) {
        EXPECT_EQ(run_current_test_alone(), 0) << "the case in a process of its own";
        return;
    }
    open_main_window();
    versions(false);
    get_main_event_center().SendEvent(qel::kx::events::EVT_SHOW_UPDATE);
    ASSERT_TRUE(updater_started());
    EXPECT_EQ(dlg_download_patch::instance().type(), 2);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(main_window_leaves());
}

TEST_F(UpdateCallers, TheDelayedTimerPreparesTheUpdateHiddenAndStartsNothing) {
    open_main_window();
    versions(false);
    ASSERT_TRUE(UiLib::SetTimer(main_handle, dlg_ferlo_main::update_timer_id, 60000));
    ASSERT_TRUE(uitest::fire_timer(*main_window, dlg_ferlo_main::update_timer_id));
    dlg_download_patch& window = dlg_download_patch::instance();
    EXPECT_EQ(window.type(), 0);
    ASSERT_TRUE(uitest::pump_until([&] { return !window.is_window_open(); }, 120000));
    EXPECT_EQ(window.run_state(), dlg_download_patch::done);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(launched, 0);
    EXPECT_TRUE(UiLib::IsWindow(main_handle));
    // A later notice finds the update prepared: no new run, nothing started; it waits for the
    // next start of the client.
    get_main_event_center().SendEvent(qel::kx::events::EVT_NEW_VERSION_AVAILABLE);
    EXPECT_FALSE(window.is_window_open());
    EXPECT_TRUE(window.check_update_and_start(false, false));
    EXPECT_TRUE(update_logged(L"dlg_download_patch::check_update_and_start is_start=0"));
    EXPECT_FALSE(updater_asked_to_start());
}

struct login_case {
    const char* what;
    int answer;
    bool updater_runs;
};

void PrintTo(const login_case& c, std::ostream* out) {
    *out << c.what;
}

class LoginNotice : public UpdateCallers, public ::testing::WithParamInterface<login_case> {};

TEST_P(LoginNotice, AMandatoryVersionAsksAndTheClientLeaves) {
    const login_case& c = GetParam();
    install(base_url());
    set_host_arguments({L"Ferlo:logout?"});
    auto* login = new dlg_login;
    const UiLib::HWND handle = login->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    versions(true);
    UiLib::MessageBoxW::SetUnattendedAnswer(c.answer);
    get_login_event_center().SendEvent(qel::kx::events::EVT_NEW_VERSION_FIRST_NOTICE, 1);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 120000));
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find(L"9.0.9"), std::wstring::npos);
    if (c.updater_runs) {
        EXPECT_TRUE(updater_started());
        EXPECT_TRUE(updater_asked_to_start());
    } else {
        // The answer was taken before the window left: a download or start would have begun then.
        EXPECT_FALSE(dlg_download_patch::instance().is_window_open());
        EXPECT_FALSE(updater_asked_to_start());
    }
    set_host_arguments({});
}

INSTANTIATE_TEST_SUITE_P(Answers, LoginNotice,
                         ::testing::Values(login_case{"agreed", UiLib::MessageBoxW::MBR_FIRST, true},
                                           login_case{"declined", UiLib::MessageBoxW::MBR_SECOND, false}),
                         [](const ::testing::TestParamInfo<login_case>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
