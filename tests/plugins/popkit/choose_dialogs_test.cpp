// The generic picker's sources by its tab bits, the single-user picker, and the modal window that
// carries a picker: the limit tip with OK disabled, OK handing out the result, Cancel 2.
#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/tab_layout.h>
#include <optional>
#include <uitest/language_override.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "picker_fixture.h"
#include "popkit/dlg_choose_user.h"
#include "popkit/dlg_choose_wrapper.h"
#include "popkit/plugin_services.h"
#include "popkit/tribe_choose_user_dlg.h"
#include "test_folders.h"

namespace {

using popkit_test::PickerTest;
using qel::popkit::dlg_choose_user;
using qel::popkit::dlg_choose_wrapper;

class ChooseDialogs : public PickerTest {
protected:
    // "r", "e", "t", "b" for each visible source option, and the selected one after "/".
    std::wstring sources() {
        // The letters keep the order of the options table, not that of the window. With recent and
        // buddy shown and recent selected the answer is "rb/r"; with nothing selected it ends in
        // the slash.
        std::wstring shown, chosen;
        const std::pair<const wchar_t*, wchar_t> options[] = {
            {L"opt_recent", L'r'}, {L"opt_ent", L'e'}, {L"opt_tribe", L't'}, {L"opt_buddy", L'b'}};
        for (const auto& [name, letter] : options) {
            auto* option = control<UiLib::COptionUI>(name);
            if (option->IsVisible()) shown += letter;
            if (option->IsSelected()) chosen += letter;
        }
        return shown + L"/" + chosen;
    }
};

// Bit 1 shows recent, 2 enterprises and 8 buddies; bit 4 alone shows nothing in this picker.
// Without an enterprise list the first visible source is selected, so 1 | 2 | 8 gives "reb/r".
// With a list and multi off the choice goes to the enterprises, "reb/e", and when bit 2 is missing
// nothing is selected, "rb/".
TEST_F(ChooseDialogs, TabBitsChooseTheSourcesAndTheFirstOne) {
    const std::vector<uint32_t> own{popkit_test::kOwnEnt};
    const struct {
        int32_t tabs;
        bool multi;
        const std::vector<uint32_t>* ents;
        const wchar_t* expected;
    } cases[] = {
        {1, true, nullptr, L"r/r"},
        {2, true, nullptr, L"e/e"},
        {4, true, nullptr, L"/"},
        {8, true, nullptr, L"b/b"},
        {1 | 2 | 8, true, nullptr, L"reb/r"},
        {2 | 8, true, nullptr, L"eb/e"},
        {1 | 2 | 8, false, &own, L"reb/e"},
        {1 | 8, false, &own, L"rb/"},
    };
    for (const auto& c : cases) {
        dlg_choose_user picker;
        picker.set_options(c.tabs, 1, 0, nullptr, nullptr, nullptr, c.ents, c.multi, false);
        // A new window for each case, so that no option or selection is carried over from the one
        // before.
        window = std::make_unique<popkit_test::picker_window>();
        open(picker);
        EXPECT_EQ(sources(), c.expected) << c.tabs << " " << c.multi;
        if (c.ents && (c.tabs & 2)) {
            EXPECT_EQ(control<UiLib::CTabLayoutUI>(L"ent_tab_tree")->GetCount(), 1)
                << "the listed enterprise only";
        }
        // The picker is a local of the loop body. SendMessage returns after the close has been
        // handled, which is before the picker goes out of scope.
        window->SendMessage(UiLib::WM_CLOSE);
    }
}

// Bits 32 bring up the group source alone, and it lists the user given to set_user: 10004 has one
// row, while 10002, whom other pickers list, has none.
TEST_F(ChooseDialogs, TheSingleUserPickerShowsThatUser) {
    qel::popkit::SingleChooseUserDlg picker;
    picker.set_options(32, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    picker.set_user(L"10004");
    open(picker);
    EXPECT_EQ(sources(), L"t/t");
    EXPECT_EQ(rows_of(L"10004").size(), 1u);
    EXPECT_TRUE(rows_of(L"10002").empty());
}

// Two users are ticked against a limit of one, then one is unticked. The first case takes the
// stock text, the second a translation holding conversions that would read or write through
// missing arguments if it were used as a format string.
TEST_F(ChooseDialogs, TheWindowShowsTheLimitAndHandsOutTheResult) {
    // The translation's "%s" takes the limit; any other conversion in it is text.
    const struct {
        const wchar_t* max_tip;
        const wchar_t* shown;
    } cases[] = {
        {nullptr, L"最多只能选择 1 人"},
        {L"最多 %s 人（%ls%n%d）", L"最多 1 人（%ls%n%d）"},
    };
    for (const auto& each : cases) {
        // Empty in the first case. In the second the override must be in place before the dialog
        // is built, and it lasts to the end of the iteration, past run().
        std::optional<uitest::LanguageOverride> language;
        if (each.max_tip)
            language.emplace(test_folders::source("/resources/language"),
                             std::vector<uitest::LanguageOverride::text>{{L"choose_user", L"max_tip", each.max_tip}});
        auto picker = std::make_shared<dlg_choose_user>();
        picker->set_options(1 | 8, 1, 1, nullptr, nullptr, nullptr, nullptr, true, false);
        qel::kx::istr2str_map* result = new_map();
        std::wstring tip;
        bool ok_while_over = true, ok_after = false, tip_after = true;
        // Posted before run(), which blocks until the window closes: the window's own loop carries
        // out this work. The captured references stay valid because run() returns in the same
        // scope that holds them.
        UiLib::Dispatcher::Post([&] {
            auto* shown = popkit_test::open_window<dlg_choose_wrapper>(L"dlg_choose_wrapper");
            ASSERT_NE(shown, nullptr);
            // A failed ASSERT returns from this lambda alone, while run() goes on waiting. The
            // guard closes the window when the lambda is left, so a failure ends the test and
            // doesn't hang it.
            popkit_test::close_when_left net(shown->GetHWND());
            UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
            manager.UpdateLayout();
            // Finds the row anew for each use, so no row pointer is kept from one tick to the
            // next. A missing user gives null, which the two ASSERTs below catch before anything
            // is ticked.
            const auto row = [&](const wchar_t* user) {
                const auto rows = rows_of(user, 1, manager.GetRoot());
                return rows.empty() ? nullptr : rows.front();
            };
            ASSERT_NE(row(L"10002"), nullptr);
            ASSERT_NE(row(L"10006"), nullptr);
            tick(row(L"10002"), true);
            tick(row(L"10006"), true);
            // What the window shows is copied to locals here, since it is closed by the time run()
            // returns and the checks are made. A hidden tip is recorded as empty text, so it can't
            // pass for a shown one.
            tip = manager.FindControl(L"lbl_max_tip")->IsVisible()
                      ? manager.FindControl(L"lbl_max_tip")->GetText().GetData()
                      : L"";
            ok_while_over = manager.FindControl(L"btn_ok")->IsEnabled();
            // Back from two ticked users to one, which is within the limit: the tip has to go and
            // OK has to work again, or the click below would not end run().
            tick(row(L"10006"), false);
            tip_after = manager.FindControl(L"lbl_max_tip")->IsVisible();
            ok_after = manager.FindControl(L"btn_ok")->IsEnabled();
            manager.UpdateLayout();
            uitest::click(*shown, manager, L"btn_ok");
        });
        dlg_choose_wrapper dialog;
        dialog.set_result(result);
        dialog.set_picker(picker);
        EXPECT_EQ(dialog.run(nullptr), 1);
        EXPECT_EQ(tip, each.shown);
        EXPECT_FALSE(ok_while_over);
        EXPECT_FALSE(tip_after);
        EXPECT_TRUE(ok_after);
        // 10006 was ticked for a while but isn't in the map: the result is what is ticked when OK
        // is clicked.
        EXPECT_EQ(entries_of(result), (std::vector<std::pair<std::wstring, std::wstring>>{{L"10002", L"王芳"}}));
        result->release();
    }
}

// A user is ticked before the window closes, so the empty map shows that a cancelled choice is
// dropped, not that nothing had been chosen.
TEST_F(ChooseDialogs, CancelClosesWithTwoAndLeavesTheMapEmpty) {
    auto picker = std::make_shared<dlg_choose_user>();
    picker->set_options(8, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    qel::kx::istr2str_map* result = new_map();
    UiLib::Dispatcher::Post([&] {
        auto* shown = popkit_test::open_window<dlg_choose_wrapper>(L"dlg_choose_wrapper");
        ASSERT_NE(shown, nullptr);
        popkit_test::close_when_left net(shown->GetHWND());
        UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
        const auto rows = rows_of(L"10002", 1, manager.GetRoot());
        ASSERT_FALSE(rows.empty());
        tick(rows.front(), true);
        // Closes with the cancel code directly, not through the button; run() hands that code back
        // as 2.
        shown->Close(dlg_choose_wrapper::result_cancel);
    });
    dlg_choose_wrapper dialog;
    dialog.set_result(result);
    dialog.set_picker(picker);
    EXPECT_EQ(dialog.run(nullptr), 2);
    EXPECT_EQ(result->size(), 0);
    result->release();
}

// Bits 31 hold 1, 2, 4 and 8, and here bit 4 does show the group source, unlike in the generic
// picker. Type 2 puts 90011 in the department folder whoever owns it. The two groups of type 0 are
// parted by owner: 90012 belongs to the user and goes under the created ones, 90013 belongs to
// 10002 and goes under the joined ones.
TEST_F(ChooseDialogs, TheShareLinkPickerFilesGroupsUnderTheirFolders) {
    // An enterprise group, one of the user's own, one of somebody else's.
    const struct {
        uint32_t id;
        int32_t type;
        uint32_t owner;
    } groups[] = {{90011, 2, 1}, {90012, 0, bridge_test::kUserId}, {90013, 0, 10002}};
    for (const auto& g : groups) {
        cache_group(g.id, {}, true);
        // The type and the owner are written into the cached record itself, before the picker
        // opens and sorts the groups by them.
        qel::glb::itribe_info* cached = global_data().tribe_mgr->find_tribe(g.id);
        cached->tribe_type = g.type;
        cached->owner_id = g.owner;
    }
    qel::popkit::ShareLinkChooseUserDlg picker;
    picker.set_options(31, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    EXPECT_EQ(sources(), L"retb/r");
    auto* tree = control<UiLib::CTreeViewUI>(L"choose_tree_tribe");
    ASSERT_NE(tree, nullptr);
    std::vector<std::wstring> folders;
    for (int i = 0; i < tree->GetCount(); ++i) {
        auto* row = dynamic_cast<UiLib::CTreeNodeUI*>(tree->GetItemAt(i));
        // The walk over the tree's items also meets nodes that lie inside a folder. Those have a
        // parent and are passed over, because their folder's own line adds them below.
        if (!row || row->GetParentNode()) continue;
        std::wstring line = row->GetText().GetData();
        for (int c = 0; c < row->GetCountChild(); ++c) {
            auto* child = dynamic_cast<qel::popkit::CTreeNodeExUI*>(row->GetChildNode(c));
            line += L" " + child->get_item_data()->node->id;
        }
        folders.push_back(line);
    }
    EXPECT_EQ(folders,
              (std::vector<std::wstring>{L"部门群 90011", L"我创建的群 90012", L"我加入的群 90013"}));
    // The group cache is shared by the tests, so the three groups are taken out again; left in,
    // they would turn up in later pickers.
    for (const auto& g : groups) global_data().tribe_mgr->remove_tribe(g.id);
}

// Pickers for the members of one group. The two ids are removed from the shared cache after each
// test, whether or not it cached them, so that the next one starts with both unknown.
class TribePicker : public ChooseDialogs {
protected:
    void TearDown() override {
        for (uint32_t id : {kCached, kFetched}) global_data().tribe_mgr->remove_tribe(id);
        ChooseDialogs::TearDown();
    }
    // The page on show: 0 for the member list, 1 while a request is under way, 2 after a failure.
    int status() { return control<UiLib::CTabLayoutUI>(L"tab_tribe_status")->GetCurSel(); }
    // Plays the answer of the group service: the picker listens at the module's event centre and
    // takes the group id from the first parameter. The tests check the picker right after this
    // returns, without pumping messages.
    static void send(int32_t id, uint32_t group) {
        qel::popkit::module_event_center().SendEvent(static_cast<UiLib::UINT>(id), group, 0);
    }
    static constexpr uint32_t kCached = 90001, kFetched = 90003;
};

// The group is cached with its member list marked complete, so the picker has nothing to ask for
// and goes straight to page 0.
TEST_F(TribePicker, CachedMembersShowAtOnceWithoutARequest) {
    cache_group(kCached, {10002, 10003}, true);
    qel::popkit::TribeChooseUserDlg picker;
    picker.set_options(4, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    picker.set_tribe(static_cast<int32_t>(kCached));
    open(picker);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(sources(), L"t/t");
    EXPECT_EQ(rows_of(L"10002").size(), 1u);
    EXPECT_EQ(rows_of(L"10003").size(), 1u);
    EXPECT_TRUE(group_requests().asked.empty());
}

// Two requests in a row: the group's info first, then, once its change event arrives, the members.
// Events for group 12345 must move neither the page nor the requests.
TEST_F(TribePicker, AnUncachedGroupIsFetchedAndItsMembersFollowTheirEvents) {
    qel::popkit::TribeChooseUserDlg picker;
    picker.set_options(4, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    picker.set_tribe(static_cast<int32_t>(kFetched));
    open(picker);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(group_requests().asked, (std::vector<std::wstring>{L"info 90003"}));

    send(qel::kx::events::EVT_GROUP_INFO_CHANGED, 12345);  // another group: nothing
    send(qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, 12345);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(group_requests().asked.size(), 1u);

    send(qel::kx::events::EVT_GROUP_INFO_CHANGED, kFetched);
    EXPECT_EQ(group_requests().asked.back(), L"members 90003");
    // One member is cached but the list is marked incomplete. When the member request then fails,
    // page 2 appears and that member is still listed.
    cache_group(kFetched, {10004}, false);
    send(qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, kFetched);
    EXPECT_EQ(status(), 2) << "failed, with the cached rows";
    EXPECT_EQ(rows_of(L"10004").size(), 1u);
    // The cache is filled before the success event, because the picker reads the members from
    // there when the event comes. One row for 10004 shows that the old rows were cleared and not
    // added to.
    cache_group(kFetched, {10004, 10005}, true);
    send(qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, kFetched);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(rows_of(L"10004").size(), 1u) << "a later list replaces the rows";
    EXPECT_EQ(rows_of(L"10005").size(), 1u);
}

TEST_F(TribePicker, ReloadAsksForTheGroupAgain) {
    qel::popkit::TribeChooseUserDlg picker;
    picker.set_options(4, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    picker.set_tribe(static_cast<int32_t>(kFetched));
    open(picker);
    // The info request ends with nothing cached for the group, which the picker treats as a
    // failure: page 2, with the reload button.
    send(qel::kx::events::EVT_GET_GROUP_INFO_RESULT, kFetched);
    EXPECT_EQ(status(), 2);
    window->manager().UpdateLayout();
    ASSERT_TRUE(uitest::click(*window, window->manager(), L"btn_reload"));
    EXPECT_EQ(status(), 1);
    // Reloading starts over with the info request, not with the members.
    EXPECT_EQ(group_requests().asked, (std::vector<std::wstring>{L"info 90003", L"info 90003"}));
}

}  // namespace
