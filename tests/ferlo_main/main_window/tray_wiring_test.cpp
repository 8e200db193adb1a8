// The tray list of the main window over the real global data and the recording chat and message
// plug-ins: names, faces and user-id tokens of the rows, the reminder interval of the UI
// configuration and the message centre's selection.
#include <filesystem>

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
#include "notice_push.h"
#include "uilib/list.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

constexpr uint32_t kGroup = 501;

// Works on the one list that tray_tool owns, which is why the helpers are static. Group 501 has
// two members with separate parts: 20002 is the sender named in its rows, 20004 the person a
// user-id token stands for.
class TrayWiring : public MainWindowTree {
protected:
    void SetUp() override {
        MainWindowTree::SetUp();
        ASSERT_NE(list(), nullptr);
        add_group(data(), kGroup, L"一群", 1, {{20002, L"张三"}, {20004, L"李四"}});
    }
    static dlg_tray_msg_list* list() { return tray_tool::instance().list(); }
    static void chat(int32_t type, const std::wstring& id, const std::wstring& text, bool tokens,
                     int64_t time) {
        send_tray_chat({.type = type, .session_id = id, .text = text, .time = time, .tokens = tokens});
    }
    // Refreshes the list before reading, so the row shows the message sent last. The cast is
    // dereferenced at once: `index` must be that of an existing chat row.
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
    // All three messages go to the same group with rising times 101, 102 and 103, so row 0 shows
    // the latest one each time.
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
        // Only the end of the path is compared, as what precedes it depends on where the test tree
        // lies.
        EXPECT_TRUE(entry->large_icon.ends_with(expected))
            << qel::kx::utility::wide_to_utf8(entry->large_icon);
        EXPECT_EQ(entry->small_icon, entry->large_icon);
    }
    const std::wstring face = list()->entries().back()->large_icon;
    EXPECT_TRUE(std::filesystem::exists(qel::kx::utility::wide_to_utf8(face)))
        << "the default face is a file";
}

TEST_F(TrayWiring, TheReminderIntervalIsTheUiConfigurationsWithFiveMinutesWhenItGivesNone) {
    // The value is changed between two calls with no reload, so the interval has to be read afresh
    // each time: 7 gives 7, and 0 counts as not set and gives 5.
    for (auto [configured, minutes] : {std::pair{7, 7}, std::pair{0, 5}}) {
        data().cfg_read_mgr->unread_msg_remind_interval = configured;
        EXPECT_EQ(current_tray_services().remind_interval_minutes(), minutes) << configured;
    }
}

TEST_F(TrayWiring, NoticeEventsAskTheMessageCentreWhetherTheTypeIsOnScreen) {
    qel::kx::str_impl code;
    code.assign(L"friend");
    // The variable steers the answer of the recording message plug-in. The same event is sent with
    // it set and then unset, so the two log lines differ only through that answer.
    setenv("HOST_TEST_SELECTED_ITEM", "friend", 1);
    // The event carries the address of the local `code`, which works because SendEvent handles it
    // before returning; the log is checked straight afterwards.
    get_main_event_center().SendEvent(qel::kx::events::WM_GLB_EVENT_LAST_CONTENT,
                                      reinterpret_cast<UiLib::WPARAM>(&code), 0);
    unsetenv("HOST_TEST_SELECTED_ITEM");
    EXPECT_TRUE(logged("dlg_tray_msg_list::on_event_notify typeCode=friend is selected!"));
    get_main_event_center().SendEvent(qel::kx::events::WM_GLB_EVENT_LAST_CONTENT,
                                      reinterpret_cast<UiLib::WPARAM>(&code), 0);
    EXPECT_TRUE(logged("dlg_tray_msg_list::on_event_notify GetEventNotice failed, typeCode=friend!"))
        << "not on screen: the notice centre is asked, which has no such type";
    // Two questions for two events: the first answer is not remembered.
    EXPECT_EQ(
        tree.record_starting("message.dll IsSelectItem"),
        (std::vector<std::string>{"message.dll IsSelectItem friend", "message.dll IsSelectItem friend"}));
    EXPECT_TRUE(list()->entries().empty());
}
