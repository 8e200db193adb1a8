// The tray list's "ignore all" after a real sign-in: the badges of the pending chats are cleared
// through the bridge, whose session commands reach the loopback service. One sign-in per process.
#include <algorithm>
#include <chrono>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>

#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_tool.h"
#include "interface/event_ids.h"
#include "interface/talkpane_interface.h"
#include "main_sign_in_tree.h"
#include "notice_push.h"
#include "uilib/event_center.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

class TraySignIn : public MainSignInTree {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        use_panels({"talkpane"});
    }
    // The session commands the service received so far, as "id type option".
    std::vector<std::string> session_commands() const {
        std::vector<std::string> seen;
        for (const loopback::LcRecord& record : lc.records()) {
            proto::ContactMaintain command;
            if (record.direction != loopback::LcRecord::Direction::received ||
                record.command != proto::CID_ContactMaintain || record.response || !record.read(command))
                continue;
            seen.push_back(std::to_string(command.session_id()) + " " +
                           std::to_string(command.session_type()) + " " +
                           std::to_string(static_cast<int>(command.option())));
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }
};

}  // namespace

TEST_F(TraySignIn, IgnoreAllClearsTheBadgeOfEachPendingChatAtTheService) {
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    dlg_tray_msg_list* list = tray_tool::instance().list();
    ASSERT_NE(list, nullptr);
    send_tray_chat({.type = qel::e_single_chat, .session_id = L"20002", .time = 1});
    send_tray_chat({.type = qel::e_tribe_chat, .session_id = L"501", .time = 2});
    ASSERT_EQ(list->entries().size(), 2u);

    list->refresh_and_place();
    list->show_list(true);
    ASSERT_TRUE(uitest::click(*list, list->GetPaintManager(), L"btn_ignore_all"));
    EXPECT_TRUE(list->entries().empty());
    EXPECT_TRUE(uitest::pump_until([&] { return session_commands().size() >= 2; }, 10000));
    EXPECT_EQ(session_commands(), (std::vector<std::string>{"20002 1 3", "501 2 3"}));
    EXPECT_EQ(tree.record_starting("talkpane.dll ResetUnreadCount"),
              (std::vector<std::string>{"talkpane.dll ResetUnreadCount 3 501",
                                        "talkpane.dll ResetUnreadCount 0 20002"}));
    close_main(main_window);
}
