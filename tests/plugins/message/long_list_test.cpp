// The main list with 2,000 sessions, driven as a user drives it: a click on a drawn row selects
// it, pushes move their rows while the selection stays on its row, the keys step through the
// rows and reach the last session, and a right click opens the menu of the row under it.
#include <uilib/menu.h>
#include <uilib/tree_view.h>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "message/dlg_msg_main.h"
#include "message/main_list_updates.h"
#include "message/row_rules.h"
#include "message_fixture.h"

namespace message_test {
namespace {

using namespace qel::message;
using names = std::vector<std::wstring>;

constexpr int kSessions = 2000;
constexpr int64_t kLongListBase = 1765000000000000;

class LongList : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        clear_rows();
        main_list().tree()->SelectItem(-1);
        // Each a new session as a pushed record brings it, newer than the one before.
        main_list_updates updates(main_list());
        for (int i = 0; i < kSessions; ++i) push(updates, i, kLongListBase + i);
        window_ = UiLib::CWindowWnd::FromHandle(host().window_handle());
        ASSERT_NE(window_, nullptr);
        window_->ShowWindow(true, false);
        host().layout();
    }
    void TearDown() override {
        if (main_list().tree()) main_list().tree()->SelectItem(-1);
        clear_rows();
        MessageTest::TearDown();
    }
    static std::wstring session(int i) { return std::to_wstring(300000 + i); }
    static void push(main_list_updates& updates, int i, int64_t time) {
        msg_item_info info;
        info.id = info.name = session(i);
        info.kind = kind_type;
        info.sub_kind = sub_business;
        info.category = category_notice;
        info.last_text = L"第 " + std::to_wstring(time - kLongListBase) + L" 条";
        info.time = time;
        // Every third session has unread notices, so a control handed on meets both kinds.
        info.unread = i % 3 == 0 ? 1 + i % 120 : 0;
        updates.push_msg(info);
    }
    // The centre of the control showing `row`, in the window's client coordinates.
    static UiLib::POINT centre_of(const tree_msg_item* row) {
        msg_row_control* control = control_of(row);
        if (!control) return {-1, -1};
        const UiLib::RECT& at = control->GetPos();
        return {(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    }
    // The sessions whose rows have controls inside the list's rows' view.
    // Each control in view shows its own row's badge, whatever row it showed before.
    static void expect_own_badges() {
        for (int i = 0; i < main_list().tree()->GetCount(); ++i) {
            auto* control = dynamic_cast<msg_row_control*>(main_list().tree()->GetItemAt(i));
            if (!control || main_list().row_at(i)->category() == category_device) continue;
            const row_badge badge = make_row_badge(main_list().row_at(i)->unread());
            UiLib::CControlUI* shown = control->find_control(L"msg_count");
            EXPECT_EQ(shown->IsVisible(), badge.visible) << i;
            if (badge.visible) {
                EXPECT_EQ(shown->GetText().GetData(), badge.text) << i;
            }
            EXPECT_EQ(control->find_control(L"name")->GetText().GetData(), main_list().row_at(i)->id()) << i;
        }
    }
    static names in_view() {
        names found;
        const UiLib::RECT view = main_list().tree()->GetList()->GetPos();
        for (int i = 0; i < main_list().tree()->GetCount(); ++i) {
            UiLib::CControlUI* control = main_list().tree()->GetItemAt(i);
            if (!control) continue;
            const UiLib::RECT& at = control->GetPos();
            if (at.top >= view.top && at.bottom <= view.bottom) found.push_back(main_list().row_at(i)->id());
        }
        return found;
    }
    UiLib::CWindowWnd* window_ = nullptr;
};

TEST_F(LongList, APushMovesOneRowToTheTopAndTheClickedRowStaysSelected) {
    ASSERT_EQ(main_list().tree()->GetCount(), kSessions + 1) << "my device and the sessions";
    EXPECT_EQ(main_list().row_at(1)->id(), session(kSessions - 1)) << "the newest first";
    tree_msg_item* clicked = main_list().row_at(3);
    ASSERT_TRUE(uitest::click_at(*window_, centre_of(clicked)));
    ASSERT_EQ(main_list().tree()->GetCurSel(), 3);
    EXPECT_EQ(main_list().selected_row(), clicked);

    // The oldest session, far out of view, gets a message: its row alone moves to the top.
    tree_msg_item* oldest = main_list().row_at(kSessions);
    ASSERT_EQ(oldest->id(), session(0));
    main_list_updates updates(main_list());
    push(updates, 0, kLongListBase + kSessions);
    host().layout();
    EXPECT_EQ(main_list().index_of(oldest), 1);
    EXPECT_EQ(oldest->shown(L"last"), L"第 2000 条");
    EXPECT_EQ(main_list().row_at(2)->id(), session(kSessions - 1));
    EXPECT_EQ(main_list().row_at(kSessions)->id(), session(1)) << "the next oldest is last";
    EXPECT_EQ(main_list().tree()->GetCurSel(), 4) << "the selection stays on the clicked row";
    msg_row_control* shown = control_of(clicked);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsSelected());
    EXPECT_EQ(shown->find_control(L"name")->GetText().GetData(), clicked->id());
    EXPECT_EQ(in_view().front(), main_list().row_at(0)->id()) << "my device still on top";

    // A push to the selected row moves it to the top, still selected.
    push(updates, std::stoi(clicked->id()) - 300000, kLongListBase + kSessions + 1);
    host().layout();
    EXPECT_EQ(main_list().index_of(clicked), 1);
    EXPECT_EQ(main_list().tree()->GetCurSel(), 1);
    EXPECT_EQ(main_list().selected_row(), clicked);
}

TEST_F(LongList, TheKeysStepThroughTheRowsAndEndShowsTheLastSession) {
    ASSERT_TRUE(uitest::click_at(*window_, centre_of(main_list().row_at(1))));
    ASSERT_EQ(main_list().tree()->GetCurSel(), 1);
    uitest::press_key(*window_, Qt::Key_Down);
    EXPECT_EQ(main_list().tree()->GetCurSel(), 2);
    EXPECT_EQ(main_list().selected_row(), main_list().row_at(2));
    uitest::press_key(*window_, Qt::Key_Up);
    EXPECT_EQ(main_list().selected_row(), main_list().row_at(1));

    uitest::press_key(*window_, Qt::Key_End);
    host().layout();
    EXPECT_EQ(main_list().tree()->GetCurSel(), kSessions);
    EXPECT_EQ(main_list().selected_row()->id(), session(0));
    const names seen = in_view();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), session(0)) << "the oldest session is drawn at the end";
    msg_row_control* last = control_of(main_list().row_at(kSessions));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->find_control(L"name")->GetText().GetData(), session(0));
    EXPECT_TRUE(last->IsSelected());
    const QImage grab = uitest::grab(*window_).convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(grab_checks::ink(grab, last->find_control(L"name")->GetPos(), 1), 20) << "its name is drawn";
    EXPECT_GT(grab_checks::ink(grab, last->find_control(L"last")->GetPos(), 1), 20)
        << "its last line is drawn";
    // The rows above it in view are the next older sessions, in order.
    expect_own_badges();
    for (size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(std::stoi(seen[i]), std::stoi(seen[i + 1]) + 1) << i;

    uitest::press_key(*window_, Qt::Key_Home);
    host().layout();
    EXPECT_EQ(main_list().tree()->GetCurSel(), 0);
    EXPECT_EQ(in_view().front(), main_list().row_at(0)->id());
    expect_own_badges();
}

TEST_F(LongList, ARightClickOpensTheMenuOfTheRowUnderIt) {
    main_list().set_top(kind_type, sub_business, session(kSessions - 2), true, 0);
    host().layout();
    for (const bool pinned : {true, false}) {
        tree_msg_item* target = main_list().row_at(pinned ? 1 : 2);
        ASSERT_EQ(target->pinned(), pinned);
        uitest::right_click_at(*window_, centre_of(target));
        ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"MenuWnd") != nullptr; }));
        auto* menu =
            dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"MenuWnd")));
        ASSERT_NE(menu, nullptr);
        names offered;
        for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i) {
            UiLib::CControlUI* element = menu->GetMenuUI()->GetItemAt(i);
            if (element->IsVisible()) offered.push_back(element->GetName().GetData());
        }
        EXPECT_EQ(offered,
                  pinned ? (names{L"cancel_top", L"remove_msg"}) : (names{L"set_top", L"remove_msg"}));
        menu->Close();
        ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"MenuWnd") == nullptr; }));
    }
    main_list().cancel_top(kind_type, sub_business, session(kSessions - 2), true);
}

}  // namespace
}  // namespace message_test
