// A notice group's sub list over the real notice centre, with four business types of the group
// at the local service: order, opening a type, going back, pushed notices, the menu, the
// unread stepping, and ShowNotice (the tray's, the notice pop-ups' and search's way in).
#include <algorithm>
#include <chrono>
#include <peers/loopback/business_notices.h>
#include <uilib/menu.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/notice_center_interface.h"
#include "message/dlg_msg_contain.h"
#include "message/dlg_msg_sub.h"
#include "message_fixture.h"

namespace message_test {
namespace {

using namespace qel::message;
namespace ev = qel::kx::events;
using codes = std::vector<std::wstring>;
using lines = std::vector<std::string>;

class SubList : public MessageTest {
protected:
    static uint64_t now_seconds() {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    }
    // A notice time later than every notice earlier cases of the process left in the sessions
    // (those are at least 30 s old, or handed out here): an older notice is not its session's
    // last content and shows nowhere. Whole seconds, as notices carry them.
    static uint64_t fresh_time() {
        static uint64_t last = 0;
        last = std::max(last + 1000000, (now_seconds() - 20) * 1000000);
        return last;
    }
    // A notice of `code` at `time`, through the service, the bridge and the notice centre.
    void notice(const char* code, loopback::SessionRef session, const char* subject, uint64_t time) {
        ASSERT_EQ(loopback::deliver_business_notice_of(signed_in().lc, signed_in().bridge.store(), kMe, session,
                                                       code, 1, subject, time),
                  1u);
        ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    }
    static codes row_codes() {
        codes found;
        UiLib::CTreeViewUI* list = sub_list().list();
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* row = dynamic_cast<tree_busi_type_item*>(list->GetItemAt(i));
            found.push_back(row && row->tag() ? row->tag()->id : L"?");
        }
        return found;
    }
    static tree_busi_type_item* sub_row(const wchar_t* code) {
        for (tree_busi_type_item* row : sub_list().rows())
            if (row->tag()->id == code) return row;
        return nullptr;
    }
};

TEST_F(SubList, TypesOfAGroupOpenMarkReadGoBackAndFollowPushes) {
    notice("oa_approve", loopback::kNoticeSession, "请假申请待审批", fresh_time());
    notice("oa_leave", kExtraTypes[0].session, "年假三天", fresh_time());
    notice("oa_trip", kExtraTypes[1].session, "上海出差", fresh_time());
    // The demo type pinned at the service: its session is stuck in the recent list.
    data().recent_chat_mgr->stick_session(static_cast<int32_t>(loopback::kNoticeSession.id),
                                          static_cast<int32_t>(loopback::kNoticeSession.type));
    message().RefreshSub(L"oa");
    EXPECT_EQ(container().current_page(), 1);
    EXPECT_EQ(row_codes(), (codes{L"oa_approve", L"oa_trip", L"oa_leave"})) << "pinned first, then newest";
    EXPECT_EQ(sub_row(L"oa_trip")->shown(L"name"), L"出差");
    EXPECT_EQ(host().record.starting("show_page"), (lines{"show_page  0"}));

    // Refreshing the shown group changes nothing, even with a type's count changed meanwhile.
    sub_row(L"oa_trip")->update_un_read_count(7);
    message().RefreshSub(L"oa");
    EXPECT_EQ(sub_row(L"oa_trip")->unread(), 7);

    // Selecting a type shows its page, marks it read and announces it.
    host().record.lines.clear();
    host().clear_posts();
    sub_list().list()->SelectItem(1);
    EXPECT_EQ(sub_list().selected_type(), L"oa_trip");
    EXPECT_EQ(host().record.starting("show_page"), (lines{"show_page oa_trip 10"}));
    EXPECT_EQ(sub_row(L"oa_trip")->unread(), 0);
    const auto read = host().posts(ev::EVT_NOTICE_TYPE_READ);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().first, L"oa_trip");
    EXPECT_TRUE(message().IsSelectItem(L"oa_trip"));
    EXPECT_FALSE(message().IsSelectItem(L"oa_leave"));

    // A notice of a type not listed yet adds its row and tells the others.
    std::vector<std::wstring> pushed;
    UiLib::EventHandler listener = [&](UiLib::EventArgs& args) {
        if (args.lpParam) pushed.emplace_back(static_cast<const wchar_t*>(args.lpParam));
    };
    UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::ui_events::EVT_NOTICE_TYPE_PUSHED, &listener);
    notice("oa_meet", kExtraTypes[2].session, "周会改期", fresh_time());
    UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::ui_events::EVT_NOTICE_TYPE_PUSHED, &listener);
    EXPECT_EQ(pushed, (codes{L"oa_meet"}));
    EXPECT_EQ(row_codes(), (codes{L"oa_approve", L"oa_meet", L"oa_trip", L"oa_leave"}));

    // One row with unread notices is always the one brought into view.
    for (tree_busi_type_item* row : sub_list().rows()) row->update_un_read_count(0);
    sub_row(L"oa_leave")->update_un_read_count(2);
    sub_list().jump_to_unread();
    sub_list().jump_to_unread();
    EXPECT_EQ(sub_list().list()->GetItemIndex(sub_row(L"oa_leave")), 3);

    // Back marks the selected type read and returns to the recent sessions.
    host().clear_posts();
    sub_list().list()->SelectItem(3);
    host().clear_posts();
    UiLib::CControlUI* back = sub_list().GetRoot()->FindControl(L"btn_back");
    ASSERT_NE(back, nullptr);
    sub_list().GetPaintManager()->SendNotify(back, L"click");
    EXPECT_EQ(container().current_page(), 0);
    EXPECT_TRUE(sub_list().selected_type().empty());
    ASSERT_EQ(host().posts(ev::EVT_NOTICE_TYPE_READ).size(), 1u);
    EXPECT_EQ(host().posts(ev::EVT_NOTICE_TYPE_READ).front().first, L"oa_leave");
}

TEST_F(SubList, ShowNoticeOpensATypeWhereItIsListedAndLeavesAnUnknownOneAlone) {
    notice("oa_trip", kExtraTypes[1].session, "上海出差", fresh_time());
    notice(kTopLevelType.code, kTopLevelType.session, "年会通知", fresh_time());
    const struct {
        const wchar_t* code;
        int page;
        const wchar_t* selected;
    } cases[] = {
        {L"oa_trip", 1, L"oa_trip"},  // a type of a group: the group's sub list, the type selected
        {L"hr_news", 0, L"hr_news"},  // a type of no group: the main list, its row selected
        {L"no_such_type", 0, L"hr_news"},  // unknown: nothing changes
        {L"", 0, L"hr_news"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(QString::fromWCharArray(each.code).toStdString());
        message().ShowNotice(each.code);
        EXPECT_EQ(container().current_page(), each.page);
        EXPECT_TRUE(message().IsSelectItem(each.selected));
    }
}

TEST_F(SubList, TheMenuOffersUnpinOrPinWithRemoval) {
    notice("oa_leave", kExtraTypes[0].session, "年假三天", fresh_time());
    message().RefreshSub(L"oa");
    ASSERT_FALSE(sub_list().rows().empty());
    tree_busi_type_item* first = sub_list().rows().front();
    for (const bool pinned : {true, false}) {
        first->tag()->pinned = pinned;
        sub_list().GetPaintManager()->SendNotify(first, L"menu");
        UiLib::HWND handle = UiLib::FindWindow(L"MenuWnd");
        ASSERT_NE(handle, nullptr);
        auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(handle));
        ASSERT_NE(menu, nullptr);
        codes shown;
        for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i) {
            UiLib::CControlUI* element = menu->GetMenuUI()->GetItemAt(i);
            if (element->IsVisible()) shown.push_back(element->GetName().GetData());
        }
        EXPECT_EQ(shown, pinned ? (codes{L"cancel_top", L"remove_msg"}) : (codes{L"set_top", L"remove_msg"}));
        menu->Close();
        EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"MenuWnd") == nullptr; }));
    }
    container().switch_page(0, false);
}

}  // namespace
}  // namespace message_test
