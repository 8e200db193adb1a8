// The tray list of the main window over the real global data and the recording chat and message
// plug-ins: names, faces and user-id tokens of the rows, the reminder interval of the UI
// configuration and the message centre's selection.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_list_item.h"
#include "ferlo_host/tray_services.h"
#include "ferlo_host/tray_tool.h"
#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/talkpane_interface.h"
#include "main_window_tree.h"
#include "uilib/list.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

constexpr uint32_t kGroup = 501;

class TrayWiring : public MainWindowTree {
protected:
    void SetUp() override {
        MainWindowTree::SetUp();
        ASSERT_NE(list(), nullptr);
        qel::glb::ipemo_op* root = data().root.get();
        qel::glb::itribe_info* group = nullptr;
        ASSERT_TRUE(root->create_tribe_info(&group));
        group->tribe_id = kGroup;
        group->tribe_name->assign(L"一群");
        group->tribe_reminder = 1;
        for (auto [id, alias] : {std::pair{20002u, L"张三"}, std::pair{20004u, L"李四"}}) {
            qel::glb::itribe_member_info* member = nullptr;
            ASSERT_TRUE(root->create_tribe_member_info(&member));
            member->user_id = id;
            member->member_alias->assign(alias);
            group->set_member(id, member);
        }
        ASSERT_TRUE(data().tribe_mgr->add_tribe(group, true));
    }
    static dlg_tray_msg_list* list() { return tray_tool::instance().list(); }
    static void chat(int32_t type, const std::wstring& id, const std::wstring& text, bool tokens,
                     int64_t time) {
        qel::talkpane::tray_notice notice;
        notice.chat_type = type;
        notice.session_id = id;
        notice.sender_id = L"20002";
        notice.text = text;
        notice.needs_parse = tokens;
        notice.unread_count = 1;
        notice.time = time;
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY, 0, 0, &notice);
    }
    static tray_list_item_chat& row(int index) {
        list()->refresh_and_place();
        return *dynamic_cast<tray_list_item_chat*>(list()->rows()->GetItemAt(index));
    }
    static std::wstring shown(UiLib::CControlUI& row, const wchar_t* name) {
        UiLib::CControlUI* found = row.FindControl(name);
        return found ? found->GetText().str() : L"<none>";
    }
};

}  // namespace

TEST_F(TrayWiring, GroupRowsNameTheSenderAsAMemberAndReplaceUserIdTokens) {
    struct Case {
        const wchar_t* text;
        bool tokens;
        const wchar_t* line;
    };
    int64_t time = 100;
    for (const Case& c :
         {Case{L"你好", false, L"张三：你好"}, Case{L"@[uid=00020004] 看", true, L"张三：@李四 看"},
          Case{L"@[uid=00020004] 看", false, L"张三：@[uid=00020004] 看"}}) {
        chat(qel::e_tribe_chat, std::to_wstring(kGroup), c.text, c.tokens, ++time);
        tray_list_item_chat& shown_row = row(0);
        EXPECT_EQ(shown(shown_row, L"tray_last"), c.line);
        EXPECT_EQ(shown(shown_row, L"tray_name"), L"一群");
    }
}

TEST_F(TrayWiring, EntriesTakeTheGlobalDatasFacesAndItsDefaultsWithoutOne) {
    chat(qel::e_single_chat, L"20003", L"hi", false, 1);
    chat(qel::e_tribe_chat, std::to_wstring(kGroup), L"hi", false, 2);
    ASSERT_EQ(list()->entries().size(), 2u);
    for (const auto& entry : list()->entries()) {
        const std::wstring expected =
            entry->type == qel::e_single_chat ? L"sys_face/1_a.png" : L"icon/session/tribe/100.png";
        EXPECT_TRUE(entry->large_icon.ends_with(expected))
            << qel::kx::utility::wide_to_utf8(entry->large_icon);
        EXPECT_EQ(entry->small_icon, entry->large_icon);
    }
}

TEST_F(TrayWiring, TheReminderIntervalIsTheUiConfigurationsWithFiveMinutesWhenItGivesNone) {
    for (auto [configured, minutes] : {std::pair{7, 7}, std::pair{0, 5}}) {
        data().cfg_read_mgr->unread_msg_remind_interval = configured;
        EXPECT_EQ(current_tray_services().remind_interval_minutes(), minutes) << configured;
    }
}

TEST_F(TrayWiring, NoticeEventsAskTheMessageCentreWhetherTheTypeIsOnScreen) {
    qel::kx::str_impl code;
    code.assign(L"friend");
    setenv("HOST_TEST_SELECTED_ITEM", "friend", 1);
    get_main_event_center().SendEvent(qel::kx::events::WM_GLB_EVENT_LAST_CONTENT,
                                      reinterpret_cast<UiLib::WPARAM>(&code), 0);
    unsetenv("HOST_TEST_SELECTED_ITEM");
    EXPECT_TRUE(logged("dlg_tray_msg_list::on_event_notify typeCode=friend is selected!"));
    get_main_event_center().SendEvent(qel::kx::events::WM_GLB_EVENT_LAST_CONTENT,
                                      reinterpret_cast<UiLib::WPARAM>(&code), 0);
    EXPECT_TRUE(logged("dlg_tray_msg_list::on_event_notify GetEventNotice failed, typeCode=friend!"))
        << "not on screen: the notice centre is asked, which has no such type";
    EXPECT_EQ(
        tree.record_starting("message.dll IsSelectItem"),
        (std::vector<std::string>{"message.dll IsSelectItem friend", "message.dll IsSelectItem friend"}));
    EXPECT_TRUE(list()->entries().empty());
}
