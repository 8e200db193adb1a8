// The member picker over the seeded directory: the chosen list and the result map, the count the
// host is told, phone mode with its binding answers, the source trees and the department picker.
#include <QCoreApplication>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <set>
#include <uilib/combo.h>
#include <uilib/event_center.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "picker_fixture.h"
#include "popkit/choose_rows.h"
#include "popkit/department_copies.h"
#include "popkit/department_tree.h"
#include "popkit/depart_choose_user_dlg.h"
#include "popkit/dlg_choose_user.h"
#include "popkit/plugin_services.h"
#include "popkit/search/panel_search_result_select_impl.h"

namespace {

using popkit_test::kDemoEnt;
using popkit_test::kOwnEnt;
using popkit_test::all_sources_picker;
using popkit_test::PickerTest;
using qel::popkit::ChooseUserDlgBase;
using qel::popkit::CTreeNodeExUI;
using entries = std::vector<std::pair<std::wstring, std::wstring>>;

constexpr int32_t kAllSources = 1 | 2 | 4 | 8;
// The 40-character address of 10004's card in enterprise 1002 (see the fixture).
const std::wstring kLongMail = L"liu.yang.front.end.team.lead@example.com";

// Releases a map at the end of the scope.
struct held_map {
    qel::kx::istr2str_map* map;
    ~held_map() { map->release(); }
};

qel::popkit::choose_dep_item* department_row(const std::vector<UiLib::CControlUI*>& all,
                                             const std::wstring& id, uint32_t ent) {
    for (UiLib::CControlUI* control : all) {
        auto* row = dynamic_cast<qel::popkit::choose_dep_item*>(control);
        if (row && row->depart_id() == id && row->GetTreeView() &&
            row->GetTreeView()->GetName() == (ent == kOwnEnt ? L"示例贸易有限公司" : L"示例科技有限公司"))
            return row;
    }
    return nullptr;
}

class Picker : public PickerTest {
protected:
    // The generic picker, opened as its callers open it (every enterprise, none listed, no
    // current one), `key` typed into its search box and searched for; the results' panel.
    void search_all_enterprises(qel::popkit::dlg_choose_user& picker, const wchar_t* key,
                                qel::popkit::panel_search_result_select_impl*& panel) {
        picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
        picker.set_ent_id(0);
        open(picker);
        window->ShowWindow(true, false);
        ASSERT_TRUE(uitest::pump_paints());
        panel = dynamic_cast<qel::popkit::panel_search_result_select_impl*>(window->GetVirtualWnd(L"search"));
        auto* box = control<UiLib::CControlUI>(L"edit_search");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(box, nullptr);
        window->manager().SetFocus(box);
        uitest::type_text(*window, key);
        ASSERT_TRUE(panel->fire_search_timer());
        ASSERT_TRUE(uitest::pump_paints());
    }
    // The own enterprise's picker, open, with department A expanded and laid out.
    void open_with_a_expanded(qel::popkit::dlg_choose_user& picker) {
        const std::vector<uint32_t> ents{kOwnEnt};
        picker.set_options(2, 1, 0, nullptr, nullptr, nullptr, &ents, false, false);
        open(picker);
        expand(L"A");
        window->manager().UpdateLayout();
    }
    std::vector<UiLib::CControlUI*> all_controls() {
        std::vector<UiLib::CControlUI*> all, pending{window->manager().GetRoot()};
        while (!pending.empty()) {
            UiLib::CControlUI* control = pending.back();
            pending.pop_back();
            all.push_back(control);
            if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
                for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
        }
        return all;
    }
    qel::popkit::choose_dep_item* department(const std::wstring& id, uint32_t ent = kOwnEnt) {
        show_department_page(window->manager(), id, ent);
        return department_row(all_controls(), id, ent);
    }
    void expand(const std::wstring& id) {
        qel::popkit::choose_dep_item* row = department(id);
        ASSERT_NE(row, nullptr) << id;
        row->GetTreeView()->SetItemExpand(true, row);
        // Its rows come into view at the layout.
        window->manager().UpdateLayout();
    }
    // Sends a binding answer for `user` as popkit's module centre delivers the bridge's event.
    static void binding_answer(const wchar_t* user, const wchar_t* mobile, bool succeeded = true) {
        qel::kx::str_impl user_text, mobile_text;
        user_text.assign(user);
        if (mobile) mobile_text.assign(mobile);
        qel::popkit::module_event_center().SendEvent(
            succeeded ? qel::kx::events::EVT_GET_USER_BINDING_INFO_SUCCESS
                      : qel::kx::events::EVT_GET_USER_BINDING_INFO_FAILED,
            reinterpret_cast<UiLib::WPARAM>(&user_text),
            mobile ? reinterpret_cast<UiLib::LPARAM>(&mobile_text) : 0);
    }
    const qel::popkit::chosen_entry* chosen_row(const std::wstring& key, int32_t type) {
        auto* list = control<UiLib::CListUI>(L"choose_list_user");
        auto* picker = list ? dynamic_cast<qel::popkit::ChooseUserDlgBase*>(list->GetRowSource()) : nullptr;
        if (!picker) return nullptr;
        for (const auto& entry : picker->chosen_entries())
            if (entry->key() == key && entry->type == type) return entry.get();
        return nullptr;
    }
};

TEST_F(Picker, FixedUsersComeFirstDisabledAndStayWhileExcludedOnesAreNeverTicked) {
    held_map fixed{new_map({{L"10003", L"李娜"}})};
    held_map prechosen{new_map({{L"10004", L"刘洋"}, {L"10005", L"陈静"}})};
    held_map excluded{new_map({{L"10005", L"陈静"}})};
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, prechosen.map, fixed.map, excluded.map, nullptr, true, false);
    open(picker);
    EXPECT_EQ(chosen_keys(), (std::vector<std::wstring>{L"10003", L"10004"}));
    for (CTreeNodeExUI* row : rows_of(L"10003")) {
        EXPECT_FALSE(row->IsEnabled());
        EXPECT_EQ(row->get_check_state(), 1);
        tick(row, false);
        EXPECT_EQ(row->get_check_state(), 1) << "a fixed row ticks itself again";
    }
    const auto excluded_rows = rows_of(L"10005");
    ASSERT_FALSE(excluded_rows.empty());
    for (CTreeNodeExUI* row : excluded_rows) {
        EXPECT_FALSE(row->IsEnabled());
        EXPECT_EQ(row->get_check_state(), 0);
    }
    EXPECT_TRUE(control<UiLib::CControlUI>(L"btn_clear")->IsVisible());
    ASSERT_TRUE(uitest::click(*window, window->manager(), L"btn_clear"));
    EXPECT_EQ(chosen_keys(), (std::vector<std::wstring>{L"10003"}));
    EXPECT_FALSE(control<UiLib::CControlUI>(L"btn_clear")->IsVisible());
    for (CTreeNodeExUI* row : rows_of(L"10004")) EXPECT_EQ(row->get_check_state(), 0);
}

// The result map: fixed users only with include_fixed, a caller's key keeps its value.
TEST_F(Picker, ResultMapTable) {
    const struct {
        bool include_fixed;
        entries caller;
        entries result;
    } cases[] = {
        {false, {}, {{L"10002", L"王芳"}}},
        {true, {}, {{L"10002", L"王芳"}, {L"10003", L"李娜"}}},
        {false, {{L"10002", L"kept"}}, {{L"10002", L"kept"}}},
    };
    for (const auto& c : cases) {
        held_map fixed{new_map({{L"10003", L"李娜"}})};
        all_sources_picker picker;
        picker.set_options(kAllSources, 1, 0, nullptr, fixed.map, nullptr, nullptr, true, c.include_fixed);
        window = std::make_unique<popkit_test::picker_window>();
        open(picker);
        const auto rows = rows_of(L"10002");
        ASSERT_FALSE(rows.empty());
        tick(rows.front(), true);
        held_map result{new_map(c.caller)};
        EXPECT_TRUE(picker.get_chosen_users(result.map));
        EXPECT_EQ(entries_of(result.map), c.result) << c.include_fixed;
        EXPECT_FALSE(picker.get_chosen_users(nullptr));
        window->SendMessage(UiLib::WM_CLOSE);
    }
}

TEST_F(Picker, ALongMailAddressComesBackWhole) {
    ASSERT_EQ(kLongMail.size(), 40u);
    all_sources_picker picker;
    picker.set_options(kAllSources, 1 | 8, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    expand(L"A1");
    const auto rows = rows_of(kLongMail);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->get_item_data()->user->id, kLongMail.substr(0, 23)) << "the row shows the cut id";
    tick(rows.front(), true);
    held_map result{new_map()};
    ASSERT_TRUE(picker.get_chosen_users(result.map));
    ASSERT_EQ(entries_of(result.map).size(), 1u);
    EXPECT_EQ(entries_of(result.map).front().first, kLongMail);
}

TEST_F(Picker, OneUserUnderEverySourceIsOneChosenRow) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    expand(L"A1");
    // Recent, friends, the demo enterprise's department is not expanded: own A and A1.
    const auto rows = rows_of(L"10002");
    ASSERT_GE(rows.size(), 4u);
    tick(rows.back(), true);
    EXPECT_EQ(chosen_keys(), (std::vector<std::wstring>{L"10002"}));
    for (CTreeNodeExUI* row : rows_of(L"10002")) EXPECT_EQ(row->get_check_state(), 1);
    tick(rows.front(), false);
    EXPECT_TRUE(chosen_keys().empty());
    for (CTreeNodeExUI* row : rows_of(L"10002")) EXPECT_EQ(row->get_check_state(), 0);
}

// The recent tree follows the recent list while the picker is open: the rows it makes again tick
// along with the same user's rows of the other trees, whichever of them is ticked.
TEST_F(Picker, ARefilledRecentTreeTicksAlongWithTheOtherTrees) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    expand(L"A1");
    const size_t shown = rows_of(L"10002").size();
    global_data().recent_chat_mgr->update_session(L"10006", L"10006", L"", 0, 0, 5, 0, 0, 0);
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_RECENT_NOTIFY, 0, 0);
    ASSERT_EQ(rows_of(L"10006").size(), 2u);  // the new recent row and the friend
    const auto rows = rows_of(L"10002");
    ASSERT_EQ(rows.size(), shown);
    for (CTreeNodeExUI* ticked : rows) {
        for (const bool on : {true, false}) {
            tick(ticked, on);
            EXPECT_EQ(chosen_keys(), on ? std::vector<std::wstring>{L"10002"} : std::vector<std::wstring>{});
            for (CTreeNodeExUI* row : rows) EXPECT_EQ(row->get_check_state(), on ? 1 : 0);
        }
    }
}

// A department whose rows are not loaded shows partly ticked while a member of its own is ticked
// in another tree or department, unticked again once the member is: before and after a
// department above it was loaded.
TEST_F(Picker, ADepartmentNotLoadedShowsItsTickedMemberPartly) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    const auto ticks_show = [&](const wchar_t* holding, const wchar_t* other) {
        qel::popkit::choose_dep_item* holder = department(holding);
        qel::popkit::choose_dep_item* not_holder = department(other);
        ASSERT_TRUE(holder && not_holder);
        ASSERT_FALSE(holder->children_loaded());
        const auto rows = rows_of(L"10002");
        ASSERT_FALSE(rows.empty());
        for (CTreeNodeExUI* ticked : rows) {
            tick(ticked, true);
            EXPECT_EQ(holder->get_check_state(), 2);
            EXPECT_EQ(not_holder->get_check_state(), 0);
            tick(ticked, false);
            EXPECT_EQ(holder->get_check_state(), 0);
        }
    };
    ticks_show(L"A", L"B");
    expand(L"A");
    ticks_show(L"A1", L"B");
}

// A department not loaded counts its chosen direct members: one chosen before it was made shows,
// and one ticked off leaves it partly ticked while another is still chosen.
TEST_F(Picker, ADepartmentNotLoadedCountsEachChosenMember) {
    held_map prechosen{new_map({{L"10004", L"刘洋"}})};
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, prechosen.map, nullptr, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    ASSERT_NE(department(L"A1"), nullptr);
    ASSERT_FALSE(department(L"A1")->children_loaded());
    EXPECT_EQ(department(L"A1")->get_check_state(), 2) << "its member chosen before it was made";
    const auto rows = rows_of(L"10002");
    ASSERT_FALSE(rows.empty());
    tick(rows.front(), true);
    EXPECT_EQ(department(L"A1")->get_check_state(), 2);
    tick(rows.front(), false);
    EXPECT_EQ(department(L"A1")->get_check_state(), 2) << "10004 is still chosen";
    EXPECT_EQ(department(L"A")->get_check_state(), 2) << "A holds A1, partly ticked";
}

// The clear button unticks the rows of every enterprise's tree, not the first one's only.
TEST_F(Picker, ClearingUnticksTheRowsOfEveryEnterprisesTree) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    auto* combo = control<UiLib::CComboUI>(L"combo_ent");
    ASSERT_GT(combo->GetCount(), 1);
    ASSERT_NE(combo->GetCurSel(), 0) << "the own enterprise's tree is not the first";
    const auto rows = rows_of(L"10002");
    CTreeNodeExUI* own = nullptr;
    for (CTreeNodeExUI* row : rows)
        if (row->GetTreeView() == department(L"A")->GetTreeView()) own = row;
    ASSERT_NE(own, nullptr);
    tick(own, true);
    EXPECT_EQ(own->get_check_state(), 1);
    EXPECT_EQ(department(L"A")->get_check_state(), 2);
    ASSERT_TRUE(uitest::click(*window, window->manager(), L"btn_clear"));
    window->manager().UpdateLayout();
    EXPECT_TRUE(chosen_keys().empty());
    for (CTreeNodeExUI* row : rows_of(L"10002")) EXPECT_EQ(row->get_check_state(), 0);
    EXPECT_EQ(department(L"A")->get_check_state(), 0);
}

// The clear drops only what may be dropped: a fixed user stays chosen, and so do its rows' ticks
// in every tree, the source trees' as the enterprise trees'.
TEST_F(Picker, ClearingKeepsTheFixedUsersRowsTickedInEveryTree) {
    held_map fixed{new_map({{L"10002", L"王芳"}})};
    held_map prechosen{new_map({{L"10006", L"杨磊"}})};
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, prechosen.map, fixed.map, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    const auto rows = rows_of(L"10002");
    ASSERT_GE(rows.size(), 3u) << "a recent, a friend and a department row";
    for (CTreeNodeExUI* row : rows) ASSERT_EQ(row->get_check_state(), 1);
    ASSERT_TRUE(uitest::click(*window, window->manager(), L"btn_clear"));
    window->manager().UpdateLayout();
    EXPECT_EQ(chosen_keys(), (std::vector<std::wstring>{L"10002"}));
    for (CTreeNodeExUI* row : rows_of(L"10002"))
        EXPECT_EQ(row->get_check_state(), 1) << "in " << row->GetTreeView()->GetName().GetData();
    for (CTreeNodeExUI* row : rows_of(L"10006")) EXPECT_EQ(row->get_check_state(), 0);
}

TEST_F(Picker, TheHostIsToldTheCount) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 2, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    using event = popkit_test::picker_window::event;
    ASSERT_FALSE(window->events.empty());
    EXPECT_EQ(window->events.back(), (event{21278, 0, 2}));
    EXPECT_EQ(control<UiLib::CTabLayoutUI>(L"tab_group")->GetCurSel(), 0);
    for (const wchar_t* user : {L"10002", L"10005", L"10006"}) tick(rows_of(user).front(), true);
    EXPECT_EQ(window->events.back(), (event{21278, 1, 2})) << "three over a maximum of two";
    EXPECT_EQ(control<UiLib::CTabLayoutUI>(L"tab_group")->GetCurSel(), 1);
    EXPECT_EQ(control<UiLib::CControlUI>(L"lbl_count")->GetText(), L"已选择 3/2 人");
}

// The window may go first (a caller holding the picker): the search panel must not leave it
// through the freed window afterwards.
TEST_F(Picker, APickerThatOutlivesItsWindowTakesItsSearchPanelOutAsTheWindowGoes) {
    auto picker = std::make_unique<all_sources_picker>();
    picker->set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(*picker);
    ASSERT_NE(window->GetVirtualWnd(L"search"), nullptr);
    window->SendMessage(UiLib::WM_CLOSE);
    ASSERT_EQ(window->GetHWND(), nullptr);
    EXPECT_EQ(window->GetVirtualWnd(L"search"), nullptr);
    window.reset();
    picker.reset();
}

TEST_F(Picker, WithoutMaximumTheCountStandsAlone) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    for (const wchar_t* user : {L"10002", L"10005", L"10006"}) tick(rows_of(user).front(), true);
    EXPECT_EQ(window->events.back(), (popkit_test::picker_window::event{21278, 0, 0}));
    EXPECT_EQ(control<UiLib::CControlUI>(L"lbl_count")->GetText(), L"已选择 3 人");
}

// A chosen row makes its parts only once it lies in the list's view, then with its entry's texts
// and the binding answer it got meanwhile.
TEST_F(Picker, ChosenRowsOutOfViewMakeTheirPartsWhenScrolledIn) {
    std::vector<std::pair<std::wstring, std::wstring>> many;
    for (int i = 1; i <= 20; ++i) many.emplace_back(std::to_wstring(20000 + i), L"成员" + std::to_wstring(i));
    held_map prechosen{new_map(many)};
    all_sources_picker picker;
    picker.set_options(kAllSources, 1 | 2, 0, prechosen.map, nullptr, nullptr, nullptr, true, false);
    open(picker);
    tick(rows_of(L"10002", 2).front(), true);
    binding_answer(L"10002", L"13900000002");
    window->manager().UpdateLayout();
    auto* list = control<UiLib::CListUI>(L"choose_list_user");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 21);
    const auto text = [list](int row, const wchar_t* part) -> std::wstring {
        UiLib::CControlUI* shown = list->GetItemAt(row);
        UiLib::CControlUI* found = shown ? shown->FindControl(part) : nullptr;
        return found ? found->GetText().str() : L"(none)";
    };
    EXPECT_EQ(text(0, L"lbl_username"), L"成员1");
    EXPECT_EQ(text(0, L"lbl_userid"), L"20001");
    EXPECT_EQ(text(20, L"lbl_username"), L"(none)") << "the last row lies below the view";

    list->GetList()->SetScrollPos(UiLib::SIZE{0, list->GetList()->GetScrollRange().cy});
    window->manager().UpdateLayout();
    EXPECT_EQ(text(19, L"lbl_username"), L"成员20");
    EXPECT_EQ(text(19, L"lbl_userid"), L"20020");
    EXPECT_EQ(text(20, L"lbl_username"), L"王芳");
    EXPECT_EQ(text(20, L"lbl_userid"), L"(13900000002)");
    EXPECT_TRUE(list->GetItemAt(20)->FindControl(L"btn_delete_item")->IsVisible());
    EXPECT_FALSE(list->GetItemAt(20)->FindControl(L"btn_error")->IsVisible());
}

// The chosen list's row controls are handed from entry to entry as it scrolls: a click on the
// delete button of a row removes the entry that row shows now, and a row shows the delete button
// only while its entry is removable.
TEST_F(Picker, DeletingAScrolledInChosenRowRemovesTheEntryItShows) {
    std::vector<std::pair<std::wstring, std::wstring>> many;
    for (int i = 1; i <= 20; ++i) many.emplace_back(std::to_wstring(20000 + i), L"成员" + std::to_wstring(i));
    held_map fixed{new_map({{L"10003", L"李娜"}})};
    held_map prechosen{new_map(many)};
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, prechosen.map, fixed.map, nullptr, nullptr, true, false);
    open(picker);
    CTreeNodeExUI* ticked = rows_of(L"10002").front();
    tick(ticked, true);
    window->manager().UpdateLayout();
    auto* list = control<UiLib::CListUI>(L"choose_list_user");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 22);
    const auto delete_button = [list](int row) -> UiLib::CControlUI* {
        UiLib::CControlUI* shown = list->GetItemAt(row);
        return shown ? shown->FindControl(L"btn_delete_item") : nullptr;
    };
    ASSERT_NE(delete_button(0), nullptr);
    EXPECT_FALSE(delete_button(0)->IsVisible()) << "the fixed entry";
    EXPECT_EQ(list->GetItemAt(21), nullptr) << "the ticked entry lies below the view";

    list->GetList()->SetScrollPos(UiLib::SIZE{0, list->GetList()->GetScrollRange().cy});
    window->manager().UpdateLayout();
    ASSERT_NE(delete_button(21), nullptr);
    ASSERT_TRUE(delete_button(21)->IsVisible());
    const UiLib::RECT place = delete_button(21)->GetPos();
    ASSERT_TRUE(uitest::click_at(*window, {(place.left + place.right) / 2, (place.top + place.bottom) / 2}));
    std::vector<std::wstring> expected{L"10003"};
    for (const auto& [key, name] : many) expected.push_back(key);
    EXPECT_EQ(chosen_keys(), expected);
    EXPECT_EQ(ticked->get_check_state(), 0) << "its tree row is unticked";

    // Back at the top, the fixed entry's row has no delete button, whichever entry its control
    // showed before.
    list->GetList()->SetScrollPos(UiLib::SIZE{0, 0});
    window->manager().UpdateLayout();
    ASSERT_NE(delete_button(0), nullptr);
    EXPECT_FALSE(delete_button(0)->IsVisible());
    ASSERT_NE(delete_button(1), nullptr);
    EXPECT_TRUE(delete_button(1)->IsVisible());
}

TEST_F(Picker, PhoneModeFetchesTheBoundMobile) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1 | 2, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    ASSERT_FALSE(rows_of(L"10002", 1).empty());
    ASSERT_EQ(rows_of(L"10002", 1).size(), rows_of(L"10002", 2).size()) << "two rows per user";
    tick(rows_of(L"10002", 2).front(), true);
    EXPECT_EQ(bindings().asked, (std::vector<std::wstring>{L"one 10002"}));
    held_map result{new_map()};
    EXPECT_FALSE(picker.get_chosen_users(result.map)) << "still fetching";

    binding_answer(L"10006", L"13900000006");  // another user: nothing
    EXPECT_EQ(chosen_row(L"10002", 2)->state, 0);
    binding_answer(L"10002", L"13900000002");
    EXPECT_EQ(chosen_row(L"10002", 2)->state, 1);
    tick(rows_of(L"10002", 1).front(), true);  // the user-id entry of the same user
    binding_answer(L"10002", L"13999999999");
    EXPECT_EQ(chosen_row(L"10002", 2)->mobile, L"13999999999");
    EXPECT_EQ(chosen_row(L"10002", 1)->mobile, L"10002") << "a type-1 row ignores the answer";
    ASSERT_TRUE(picker.get_chosen_users(result.map));
    EXPECT_EQ(entries_of(result.map), (entries{{L"10002", L"王芳"}, {L"13999999999", L"王芳"}}));
}

TEST_F(Picker, PhoneModeWithNobodyBoundRefuses) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1 | 2, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    tick(rows_of(L"10002", 2).front(), true);
    tick(rows_of(L"10006", 2).front(), true);
    binding_answer(L"10002", L"");
    binding_answer(L"10006", nullptr, false);
    EXPECT_EQ(chosen_row(L"10006", 2)->state, 2);
    held_map result{new_map()};
    EXPECT_FALSE(picker.get_chosen_users(result.map));
    EXPECT_EQ(result.map->size(), 0);
    // The retry asks for both failed rows at once.
    binding_answer(L"10002", nullptr, false);
    bindings().asked.clear();
    ASSERT_TRUE(uitest::click(*window, window->manager(), L"btn_error"));
    EXPECT_EQ(bindings().asked, (std::vector<std::wstring>{L"many 10002 10006"}));
}

TEST_F(Picker, PhoneModeWithoutMaximumTakesAnyNumber) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1 | 2, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    for (const wchar_t* user : {L"10002", L"10005", L"10006"}) tick(rows_of(user, 1).front(), true);
    EXPECT_EQ(picker.chosen_size(), 3);
    expand(L"B");
    department(L"A")->check_all();
    EXPECT_GT(picker.chosen_size(), 3) << "a department tick is not refused either";
}

TEST_F(Picker, PhoneModeDepartmentTickPastTheMaximumIsUndone) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1 | 2, 2, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    tick(rows_of(L"10005", 1).front(), true);
    qel::popkit::choose_dep_item* a = department(L"A");
    ASSERT_NE(a, nullptr);
    a->check_all();
    EXPECT_EQ(a->get_check_state(), 0);
    EXPECT_EQ(picker.chosen_size(), 1);
    for (CTreeNodeExUI* row : rows_of(L"10004", 1)) EXPECT_EQ(row->get_check_state(), 0);
    // At the maximum a single tick is undone too.
    tick(rows_of(L"10006", 1).front(), true);
    tick(rows_of(L"10002", 1).front(), true);
    EXPECT_EQ(picker.chosen_size(), 2);
    EXPECT_EQ(rows_of(L"10002", 1).front()->get_check_state(), 0);
}

// A department's tick is one change of the chosen entries: the other enterprise's tree shows
// its members ticked, the chosen list holds them, and the host is told the count once; its
// untick likewise.
TEST_F(Picker, ADepartmentsTickIsOneChangeThatEveryTreeAndTheChosenListShow) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    struct step {
        bool tick;
        std::vector<std::wstring> chosen;
        int demo_state;
        int event_wparam;
    };
    // 10002 and 10004 (A and A1) are also two of the five members of the demo enterprise's 研发部.
    const step steps[] = {{true, {L"10002", L"10004"}, 2, 0}, {false, {}, 0, 0}};
    for (const step& each : steps) {
        const size_t told = window->events.size();
        qel::popkit::choose_dep_item* a = department(L"A");
        ASSERT_NE(a, nullptr);
        a->check_all();
        window->manager().UpdateLayout();
        EXPECT_EQ(chosen_keys(), each.chosen);
        ASSERT_EQ(window->events.size(), told + 1) << "the count is told once for the whole tick";
        EXPECT_EQ(window->events.back().id, 21278);
        EXPECT_EQ(department(L"A")->get_check_state(), each.tick ? 1 : 0);
        qel::popkit::choose_dep_item* research = department(L"1", kDemoEnt);
        ASSERT_NE(research, nullptr);
        EXPECT_EQ(research->get_check_state(), each.demo_state);
        for (const wchar_t* user : {L"10002", L"10004"})
            for (CTreeNodeExUI* row : rows_of(user))
                EXPECT_EQ(row->get_check_state(), each.tick ? 1 : 0)
                    << user << " in " << row->GetTreeView()->GetName().GetData();
    }
}

// A new face reaches every row of its user from one announcement: the source trees', each
// enterprise tree's and the chosen list's.
TEST_F(Picker, ANewFaceReachesEveryRowOfItsUserAndTheChosenList) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    expand(L"A");
    // Chosen from the recent tree: the chosen entry's record is that row's, not an enterprise
    // tree's.
    CTreeNodeExUI* recent = nullptr;
    for (CTreeNodeExUI* row : rows_of(L"10002"))
        if (row->GetTreeView() == control<UiLib::CControlUI>(L"choose_tree_recent")) recent = row;
    ASSERT_NE(recent, nullptr);
    tick(recent, true);
    ASSERT_EQ(chosen_keys(), (std::vector<std::wstring>{L"10002"}));
    const std::wstring path = L"/tmp/the-new-face-of-10002.png";
    qel::kx::iface_holder<qel::kx::istr> face(new qel::kx::str_impl(path.c_str()));
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_USER_FACE_CHANGED, 10002,
                                                 reinterpret_cast<UiLib::LPARAM>(face.get()));
    window->manager().UpdateLayout();
    const auto rows = rows_of(L"10002");
    ASSERT_GE(rows.size(), 3u) << "a recent, a friend and a department row";
    for (CTreeNodeExUI* row : rows)
        EXPECT_EQ(std::wstring(row->GetItemButton()->GetBkImage().GetData()), path)
            << "in " << row->GetTreeView()->GetName().GetData();
    auto* chosen = control<UiLib::CListUI>(L"choose_list_user");
    ASSERT_NE(chosen, nullptr);
    ASSERT_GE(chosen->GetCount(), 1);
    UiLib::CControlUI* shown = chosen->GetItemAt(0);
    UiLib::CControlUI* shown_face = shown ? shown->FindControl(L"btn_face") : nullptr;
    ASSERT_NE(shown_face, nullptr);
    EXPECT_EQ(std::wstring(shown_face->GetBkImage().GetData()), path);
}

TEST_F(Picker, EnterprisesComeMasterFirstThenByJoinTime) {
    qel::glb::ienterprise_mgr* directory = global_data().enterprise_mgr.get();
    ASSERT_EQ(directory->get_master_ent(), static_cast<int32_t>(kDemoEnt));
    // A third enterprise joined when the own one was: of equal times the later listed goes first.
    qel::glb::ienterprise_info* third = directory->add_ent(1003, false);
    third->set_ent_id(1003);
    third->set_full_name(L"第三公司");
    third->set_join_time(5);
    std::vector<uint32_t> listed;
    qel::glb::ient_info_map* map = directory->get_map();
    for (map->move_first(); !map->is_end(); map->move_next()) listed.push_back(map->key());
    const auto own_at = std::find(listed.begin(), listed.end(), kOwnEnt);
    const auto third_at = std::find(listed.begin(), listed.end(), 1003u);
    const std::vector<std::wstring> expected =
        third_at > own_at ? std::vector<std::wstring>{L"示例科技有限公司", L"第三公司", L"示例贸易有限公司"}
                          : std::vector<std::wstring>{L"示例科技有限公司", L"示例贸易有限公司", L"第三公司"};
    {
        all_sources_picker picker;
        picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
        open(picker);
        auto* combo = control<UiLib::CComboUI>(L"combo_ent");
        std::vector<std::wstring> names;
        for (int i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetItemAt(i)->GetText().GetData());
        EXPECT_EQ(names, expected);
        EXPECT_TRUE(combo->IsEnabled());
        auto* pages = control<UiLib::CTabLayoutUI>(L"ent_tab_tree");
        for (int i = 0; i < pages->GetCount(); ++i) EXPECT_EQ(pages->GetItemAt(i)->GetName(), expected[i]);
        window->SendMessage(UiLib::WM_CLOSE);
    }
    directory->remove_ent(1003);

    window = std::make_unique<popkit_test::picker_window>();
    struct one_ent_picker : ChooseUserDlgBase {
        void DoInitVirtualWnd() override {
            ChooseUserDlgBase::DoInitVirtualWnd();
            init_ent(kOwnEnt);
        }
    } single;
    open(single);
    EXPECT_FALSE(control<UiLib::CComboUI>(L"combo_ent")->IsEnabled());
}

TEST_F(Picker, DepartmentsAreOrderedAndLoadOnce) {
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, nullptr, true, false);
    open(picker);
    qel::popkit::choose_dep_item* a = department(L"A");
    qel::popkit::choose_dep_item* b = department(L"B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    UiLib::CTreeViewUI* tree = a->GetTreeView();
    EXPECT_LT(tree->GetItemIndex(a), tree->GetItemIndex(b)) << "order 1 before order 2";
    EXPECT_FALSE(a->children_loaded());
    // The directory's member count runs through the sub-departments: 10002 counts in A and A1.
    EXPECT_EQ(std::wstring(a->GetText().GetData()), L"研发二部 (3)");
    const int closed = tree->GetCount();
    expand(L"A");
    EXPECT_EQ(tree->GetCount() - closed, 2) << "sub-department A1 and member 10002";
    tree->SetItemExpand(false, department(L"A"));
    EXPECT_EQ(tree->GetCount(), closed);
    expand(L"A");
    EXPECT_EQ(tree->GetCount() - closed, 2) << "loaded once";
}

// A tree styles a row's check box when it first places the row: the members below the view of a
// large department get theirs when scrolled in.
TEST_F(Picker, MemberRowsBelowTheViewStyleTheirBoxesWhenScrolledIn) {
    qel::glb::ienterprise_info* own = global_data().enterprise_mgr->get_ent(kOwnEnt, false);
    ASSERT_NE(own, nullptr);
    struct added_members {
        qel::glb::ienterprise_info* ent;
        ~added_members() {
            for (uint32_t user = 30001; user <= 30040; ++user) ent->remove_emp(user);
        }
    } added{own};
    for (uint32_t user = 30001; user <= 30040; ++user)
        own->add_emp(user, own->get_dep_info(L"A", false), 0, 0, nullptr, nullptr)->set_real_name(L"成员");
    qel::popkit::dlg_choose_user picker;
    open_with_a_expanded(picker);
    const auto styled = [this](const wchar_t* user) {
        const std::vector<CTreeNodeExUI*> rows = rows_of(user);
        if (rows.size() != 1) return false;
        const UiLib::CCheckBoxUI* box = rows.front()->GetCheckBox();
        const UiLib::RECT padding = box->GetPadding();
        return box->GetFixedWidth() == 14 && padding.left == 8 && padding.top == 14;
    };
    EXPECT_TRUE(styled(L"10002")) << "a member in view";
    EXPECT_FALSE(styled(L"30040")) << "below the view";
    UiLib::CTreeViewUI* tree = department(L"A")->GetTreeView();
    tree->GetList()->SetScrollPos(UiLib::SIZE{0, tree->GetList()->GetScrollRange().cy});
    window->manager().UpdateLayout();
    EXPECT_TRUE(styled(L"30040"));
}

// Members 40001-42000 added to a department of enterprise 1002 while the case runs.
struct thousands_in {
    static constexpr uint32_t kFirst = 40001, kLast = 42000;
    thousands_in(qel::glb::ienterprise_info* own, const wchar_t* depart) : ent(own) {
        for (uint32_t user = kFirst; user <= kLast; ++user)
            ent->add_emp(user, ent->get_dep_info(depart, false), 0, 0, nullptr, nullptr)
                ->set_real_name((L"成员" + std::to_wstring(user)).c_str());
    }
    ~thousands_in() {
        for (uint32_t user = kFirst; user <= kLast; ++user) ent->remove_emp(user);
    }
    qel::glb::ienterprise_info* ent;
};

// The member rows of `tree` lying in its view, top to bottom.
std::vector<CTreeNodeExUI*> member_rows_in_view(UiLib::CTreeViewUI& tree) {
    std::vector<CTreeNodeExUI*> rows;
    const UiLib::RECT view = tree.GetList()->GetPos();
    for (int i = 0; i < tree.GetCount(); ++i) {
        auto* row = dynamic_cast<CTreeNodeExUI*>(tree.GetItemAt(i));
        if (!row || !row->IsVisible()) continue;
        const UiLib::RECT& rc = row->GetPos();
        if (rc.bottom <= view.top || rc.top >= view.bottom) continue;
        if (row->get_item_data() && row->get_item_data()->kind == qel::popkit::choose_kind::user)
            rows.push_back(row);
    }
    return rows;
}

// A department of thousands makes the rows seen: paged through by clicks on the scroll bar's track
// it shows every member once, in the directory's order; the last one, ticked by a click on its
// row, is the chosen list's row and is counted, and stays ticked across a collapse.
TEST_F(Picker, ALargeDepartmentPagedToItsEndShowsEveryMemberInOrderAndTicksTheLast) {
    thousands_in added{global_data().enterprise_mgr->get_ent(kOwnEnt, false), L"A"};
    qel::popkit::dlg_choose_user picker;
    open_with_a_expanded(picker);
    UiLib::CTreeViewUI* tree = department(L"A")->GetTreeView();
    UiLib::CContainerUI* body = tree->GetList();
    std::vector<std::wstring> expected;
    for (const qel::popkit::member_copy& member : qel::popkit::copy_contents(kOwnEnt, L"A").members)
        expected.push_back(std::to_wstring(member.user));
    ASSERT_EQ(expected.size(), 2001u) << "10002 and the thousands";

    // The members in the order they first come into view (a page shows some of the last page's).
    std::vector<std::wstring> seen;
    std::set<std::wstring> known;
    CTreeNodeExUI* last = nullptr;
    // Each click pages (or, on the arrow, steps) down; the bound only ends a bar that stopped moving.
    for (int click = 0; click < 5000; ++click) {
        for (CTreeNodeExUI* row : member_rows_in_view(*tree)) {
            if (known.insert(row->get_item_data()->user->value).second) seen.push_back(row->get_item_data()->user->value);
            last = row;
        }
        if (body->GetScrollPos().cy >= body->GetScrollRange().cy) break;
        const UiLib::RECT thumb = body->GetVScrollThumbRect();
        ASSERT_TRUE(uitest::click_at(*window, {(thumb.left + thumb.right) / 2, thumb.bottom + 2}));
        window->manager().UpdateLayout();
    }
    EXPECT_EQ(seen, expected);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->get_item_data()->user->value, L"42000");
    int member_rows = 0;
    const qel::popkit::department_tree* rows = static_cast<qel::popkit::CTreeViewExUI*>(tree)->rows();
    ASSERT_NE(rows, nullptr);
    for (int i = 0; i < tree->GetCount(); ++i)
        member_rows += rows->row(i).member >= 0 && rows->row(i).department->copy.id == L"A" ? 1 : 0;
    EXPECT_EQ(member_rows, 2001) << "one row per member";

    const UiLib::RECT rc = last->GetPos();
    ASSERT_TRUE(uitest::click_at(*window, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    EXPECT_EQ(last->get_check_state(), 1);
    EXPECT_EQ(chosen_keys(), std::vector<std::wstring>{L"42000"});
    EXPECT_EQ(control<UiLib::CControlUI>(L"lbl_count")->GetText(), L"已选择 1 人");
    EXPECT_EQ(window->events.back(), (popkit_test::picker_window::event{21278, 0, 0}));

    // Scrolled back up to the department's row, which closes and opens it.
    body->SetScrollPos(UiLib::SIZE{0, 0});
    window->manager().UpdateLayout();
    tree->SetItemExpand(false, department(L"A"));
    expand(L"A");
    window->manager().UpdateLayout();
    body->SetScrollPos(UiLib::SIZE{0, body->GetScrollRange().cy});
    window->manager().UpdateLayout();
    const std::vector<CTreeNodeExUI*> shown = rows_of(L"42000");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->get_check_state(), 1);
}

// The keyboard reaches rows not made yet: End in a freshly opened department of thousands (the
// tree's last) selects its last member, in view, and a member chosen before shows ticked; Up
// selects the one before.
TEST_F(Picker, EndInALargeDepartmentSelectsItsLastMember) {
    thousands_in added{global_data().enterprise_mgr->get_ent(kOwnEnt, false), L"B"};
    held_map prechosen{new_map({{L"41999", L"成员41999"}})};
    qel::popkit::dlg_choose_user picker;
    const std::vector<uint32_t> ents{kOwnEnt};
    picker.set_options(2, 1, 0, prechosen.map, nullptr, nullptr, &ents, false, false);
    open(picker);
    qel::popkit::choose_dep_item* b = department(L"B");
    ASSERT_NE(b, nullptr);
    UiLib::CTreeViewUI* tree = b->GetTreeView();
    // A click on the department's row selects and opens it.
    const UiLib::RECT rc = b->GetPos();
    ASSERT_TRUE(uitest::click_at(*window, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    window->manager().UpdateLayout();
    ASSERT_TRUE(b->IsExpanded());
    ASSERT_TRUE(rows_of(L"42000").empty()) << "a row below the view is not made";
    EXPECT_EQ(b->get_check_state(), 2) << "one member chosen, below the view";
    uitest::press_key(*window, Qt::Key_End);
    window->manager().UpdateLayout();
    auto* selected = dynamic_cast<CTreeNodeExUI*>(tree->GetItemAt(tree->GetCurSel()));
    ASSERT_NE(selected, nullptr);
    ASSERT_TRUE(selected->get_item_data() && selected->get_item_data()->user);
    EXPECT_EQ(selected->get_item_data()->user->value, L"42000");
    const std::vector<CTreeNodeExUI*> in_view = member_rows_in_view(*tree);
    ASSERT_GE(in_view.size(), 2u);
    EXPECT_EQ(in_view.back(), selected);
    const std::vector<CTreeNodeExUI*> chosen = rows_of(L"41999");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front()->get_check_state(), 1);
    uitest::press_key(*window, Qt::Key_Up);
    EXPECT_EQ(tree->GetItemAt(tree->GetCurSel()), chosen.front());
}

TEST_F(Picker, DepartmentsShowTheirFixedMembers) {
    held_map fixed{new_map({{L"10003", L"李娜"}, {L"10004", L"刘洋"}})};
    all_sources_picker picker;
    picker.set_options(kAllSources, 1, 0, nullptr, fixed.map, nullptr, nullptr, true, false);
    open(picker);
    EXPECT_EQ(department(L"B")->get_check_state(), 1) << "every member fixed";
    EXPECT_EQ(department(L"A")->get_check_state(), 2) << "some fixed";
}

TEST_F(Picker, TheDepartmentPickerShowsOneTreeAndReturnsItsTicks) {
    qel::popkit::DepartChooseUserDlg picker;
    const std::vector<uint32_t> ents{kOwnEnt};
    picker.set_options(kAllSources, 1, 0, nullptr, nullptr, nullptr, &ents, true, false);
    picker.set_department(L"A");
    open(picker);
    auto* pages = control<UiLib::CTabLayoutUI>(L"ent_tab_tree");
    ASSERT_EQ(pages->GetCount(), 1);
    auto* tree = dynamic_cast<UiLib::CTreeViewUI*>(pages->GetItemAt(0));
    ASSERT_NE(tree, nullptr);
    auto* top = dynamic_cast<qel::popkit::choose_dep_item*>(tree->GetItemAt(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->depart_id(), L"A");
    EXPECT_TRUE(top->children_loaded());
    EXPECT_TRUE(rows_of(L"10005").empty()) << "no other source";
    expand(L"A1");
    tick(rows_of(L"10004").front(), true);
    tick(rows_of(L"10002").front(), true);
    held_map result{new_map()};
    ASSERT_TRUE(picker.get_chosen_users(result.map));
    EXPECT_EQ(entries_of(result.map), (entries{{L"10002", L"王芳"}, {L"10004", L"刘洋"}}));
}

// The shown picker repaints only what each change touched, and shows what a paint of all of the
// window shows: a department opened and its members ticked by clicks on their drawn boxes, the
// tree scrolled by the wheel, a chosen entry deleted by its button, the list cleared and the
// department ticked whole by its box.
TEST_F(Picker, TheShownPickerShowsEachChangeAsAWholePaintDoes) {
    thousands_in added{global_data().enterprise_mgr->get_ent(kOwnEnt, false), L"B"};
    qel::popkit::dlg_choose_user picker;
    const std::vector<uint32_t> ents{kOwnEnt};
    picker.set_options(2, 1, 0, nullptr, nullptr, nullptr, &ents, false, false);
    open(picker);
    window->ShowWindow(true, false);
    ASSERT_TRUE(uitest::pump_paints());
    qel::popkit::choose_dep_item* b = department(L"B");
    ASSERT_NE(b, nullptr);
    UiLib::CTreeViewUI* tree = b->GetTreeView();
    const auto centre = [](const UiLib::RECT& rc) { return UiLib::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
    const auto tick_in_view = [&](size_t index) {
        window->manager().UpdateLayout();
        const std::vector<CTreeNodeExUI*> rows = member_rows_in_view(*tree);
        ASSERT_GT(rows.size(), index);
        ASSERT_TRUE(uitest::click_at(*window, centre(rows[index]->GetCheckBox()->GetPos())));
        EXPECT_EQ(rows[index]->get_check_state(), 1);
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"the department opened", [&] { ASSERT_TRUE(uitest::click_at(*window, centre(b->GetPos()))); }},
        {"a member ticked", [&] { tick_in_view(0); }},
        {"another member ticked", [&] { tick_in_view(3); }},
        {"the tree scrolled", [&] {
             QWidget* widget = window->GetWidget();
             const QPointF at(centre(tree->GetPos()).x, centre(tree->GetPos()).y);
             QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(widget, &wheel);
         }},
        {"a member ticked after the scroll", [&] { tick_in_view(1); }},
        {"a chosen entry deleted", [&] {
             auto* list = control<UiLib::CListUI>(L"choose_list_user");
             UiLib::CControlUI* remove = list->GetItemAt(0) ? list->GetItemAt(0)->FindControl(L"btn_delete_item") : nullptr;
             ASSERT_NE(remove, nullptr);
             ASSERT_TRUE(uitest::click_at(*window, centre(remove->GetPos())));
             EXPECT_EQ(chosen_keys().size(), 2u);
         }},
        {"the list cleared", [&] { ASSERT_TRUE(uitest::click(*window, window->manager(), L"btn_clear")); }},
        {"the department ticked by its box", [&] {
             window->manager().UpdateLayout();
             qel::popkit::choose_dep_item* shown = department(L"B");
             ASSERT_NE(shown, nullptr);
             ASSERT_TRUE(uitest::click_at(*window, centre(shown->GetCheckBox()->GetPos())));
             EXPECT_EQ(shown->get_check_state(), 1);
             EXPECT_EQ(chosen_keys().size(), 2001u) << "10003 and the thousands";
             for (CTreeNodeExUI* row : member_rows_in_view(*tree)) EXPECT_EQ(row->get_check_state(), 1);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        // Every paint the change asked for has run.
        ASSERT_TRUE(uitest::pump_paints());
        QWidget* widget = window->GetWidget();
        const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, uitest::grab(*window).convertToFormat(QImage::Format_RGB32));
    }
}

// A colleague's name typed into the search box of the generic picker, opened as its callers open
// it (every enterprise, none listed, no current one), finds her.
TEST_F(Picker, TheSearchBoxOfAPickerOfAllEnterprisesFindsAColleagueByName) {
    qel::popkit::dlg_choose_user picker;
    qel::popkit::panel_search_result_select_impl* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(search_all_enterprises(picker, L"李娜", panel));
    std::vector<std::wstring> found;
    for (auto* row : panel->result_rows()) found.push_back(row->id());
    EXPECT_EQ(found, std::vector<std::wstring>{L"10003"});
}

// The search's results are clicked as a user does: the first click on a result's box ticks it,
// and the clear button (×) empties the box and takes the results away, the trees back.
TEST_F(Picker, AResultsBoxTicksAtTheFirstClickAndTheClearButtonTakesTheResultsAway) {
    qel::popkit::dlg_choose_user picker;
    qel::popkit::panel_search_result_select_impl* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(search_all_enterprises(picker, L"李娜", panel));
    auto* box = control<UiLib::CControlUI>(L"edit_search");
    window->manager().UpdateLayout();
    const auto centre = [](const UiLib::RECT& rc) { return UiLib::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
    const auto rows = panel->result_rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_NE(rows[0]->GetCheckBox(), nullptr);
    ASSERT_TRUE(uitest::click_at(*window, centre(rows[0]->GetCheckBox()->GetPos())));
    EXPECT_EQ(chosen_keys(), std::vector<std::wstring>{L"10003"}) << "ticked at the first click";

    auto* clear = control<UiLib::CControlUI>(L"btn_search_del");
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->IsVisible());
    window->manager().UpdateLayout();
    ASSERT_TRUE(uitest::click_at(*window, centre(clear->GetPos())));
    EXPECT_TRUE(box->GetText().IsEmpty());
    EXPECT_FALSE(control<UiLib::CControlUI>(L"search")->IsVisible()) << "the results went";
    EXPECT_TRUE(control<UiLib::CControlUI>(L"tab_choose_panel")->IsVisible()) << "the trees came back";
    EXPECT_FALSE(clear->IsVisible());
    EXPECT_EQ(chosen_keys(), std::vector<std::wstring>{L"10003"}) << "the choice stays";
}

}  // namespace
