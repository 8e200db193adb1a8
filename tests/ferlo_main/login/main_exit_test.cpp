// Leaving a signed-in client from the system menu against the loopback service, with the update
// hand-off's leave arriving during the exit; and the search box's hand-off to the common dialogs.
// One sign-in per process (the SDK takes its settings once).
#include <algorithm>
#include <proto/BaseDefine.pb.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/host_events.h"
#include "hang_guard.h"
#include "main_session_tree.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;

TEST_F(MainSession, SearchGoesToTheCommonDialogsAndTheSystemMenuCloseLogsOutOnce) {
    dlg_ferlo_main* window = sign_in();
    ASSERT_NE(window, nullptr) << "signed in with the main window open";
    const UiLib::HWND handle = window->GetHWND();
    UiLib::CPaintManagerUI& pm = *window->paint_manager();

    ASSERT_TRUE(uitest::click(*window, pm, L"main_search"));
    uitest::type_text(*window, L"张");
    ASSERT_TRUE(uitest::pump_until([&] { return !tree.record_starting("popkit.dll Search").empty(); }));
    EXPECT_EQ(tree.record_starting("popkit.dll Search"), std::vector<std::string>{"popkit.dll Search 张"});

    UiLib::SendMessage(handle, UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE, 0);
    // The update hand-off asks to leave while the client is already leaving.
    get_main_event_center().SendEvent(EVT_PATCH_UPDATE_LAUNCHED, 0, 0);
    ASSERT_TRUE(lc.wait_for(loopback::received(proto::CID_Logout), hang_guard::limit(10s)))
        << "the service heard the logout";
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    EXPECT_EQ(count_logged("dlg_ferlo_main::exit_app"), 2u);
    const std::vector<loopback::LcRecord> records = lc.records();
    EXPECT_EQ(std::count_if(records.begin(), records.end(), loopback::received(proto::CID_Logout)), 1);
}
