// The work of one tick in the member picker, counted at 1,000 and at 10,000 chosen members: one
// department of that many members in the global data's directory (statebank's own managers, in
// memory), expanded and every member ticked; then one more member ticked, and the first chosen
// one ticked off, each followed by the window's paint. Row sources between the chosen list and
// the picker, and between the enterprise tree and its rows, count what the lists ask (heights,
// rows bound, controls made): the same at both sizes.
#include <gtest/gtest.h>
#include <string>
#include <uilib/uilib.h>
#include <uitest/counting_rows.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "interface/directory_interface.h"
#include "popkit/choose_rows.h"
#include "popkit/choose_tree_controls.h"
#include "popkit/department_tree.h"
#include "popkit/dlg_choose_user.h"
#include "popkit/picker_host.h"
#include "popkit/plugin_services.h"
#include "work_global_data.h"

namespace {

constexpr uint32_t kPickerEnt = 7201, kFirstMember = 700000;

class picker_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase, public qel::popkit::picker_host {
public:
    picker_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"tick_work_window"; }
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"640,460\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
               L"<HorizontalLayout name=\"picker\"/></Window>";
    }
    void on_picker_event(int32_t, UiLib::WPARAM, UiLib::LPARAM) override {}
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }
};

class TickWork : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(popkit_work::global_data(), nullptr); }
    static bench::memory_global_data& global() { return *popkit_work::global_data(); }
    // The picker's enterprise made again, empty but for its top department (returned).
    static qel::glb::idepart_info* fresh_enterprise(qel::glb::ienterprise_info*& ent) {
        qel::glb::ienterprise_mgr& directory = *global().data().enterprise_mgr.get();
        directory.remove_ent(kPickerEnt);
        ent = directory.add_ent(kPickerEnt, true);
        ent->set_ent_id(static_cast<int32_t>(kPickerEnt));
        ent->set_full_name(L"勾选科技");
        directory.set_master_ent(static_cast<int32_t>(kPickerEnt));
        qel::glb::idepart_info* root = ent->get_dep_info(L"0", false);
        return root ? root : ent->add_dep(L"0", nullptr, nullptr);
    }
    // The enterprise with one department of `members` members.
    static void fill(int members) {
        qel::glb::ienterprise_info* ent = nullptr;
        qel::glb::idepart_info* root = fresh_enterprise(ent);
        qel::glb::idepart_info* depart = ent->add_dep(L"big", root, nullptr);
        depart->set_name(L"大部门");
        depart->set_orders(1);
        for (int i = 0; i < members; ++i)
            ent->add_emp(kFirstMember + static_cast<uint32_t>(i), depart, i, 0, L"", nullptr)->set_real_name(L"成员");
    }
    // Shows `picker` over the listed enterprise in `window`, painted once.
    static void open(picker_window& window, qel::popkit::dlg_choose_user& picker) {
        static const std::vector<uint32_t> listed{kPickerEnt};
        picker.set_options(2, 1, 0, nullptr, nullptr, nullptr, &listed, false, false);
        ASSERT_NE(window.Create(nullptr, L"picker", 0, 0), nullptr);
        window.AddVirtualWindow(L"picker", &picker);
        window.ShowWindow(true, false);
        (void)uitest::grab(window);
    }
};

TEST_F(TickWork, ATickAndATickOffDoTheSameWorkAtAThousandAndAtTenThousandChosen) {
    uitest::row_work ticked[2], tick_off[2], tree_tick[2], tree_tick_off[2];
    const int sizes[] = {1000, 10000};
    for (int s = 0; s < 2; ++s) {
        fill(sizes[s] + 1);
        picker_window window;
        qel::popkit::dlg_choose_user picker;
        open(window, picker);
        qel::popkit::choose_dep_item* big = nullptr;
        std::vector<UiLib::CControlUI*> pending{window.manager().GetRoot()};
        while (!pending.empty() && !big) {
            UiLib::CControlUI* control = pending.back();
            pending.pop_back();
            if (auto* depart = dynamic_cast<qel::popkit::choose_dep_item*>(control); depart && depart->depart_id() == L"big")
                big = depart;
            if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
                for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
        }
        ASSERT_NE(big, nullptr);
        auto* tree = static_cast<qel::popkit::CTreeViewExUI*>(big->GetTreeView());
        tree->SetItemExpand(true, big);
        (void)uitest::grab(window);
        qel::popkit::department_tree* department = tree->rows();
        ASSERT_NE(department, nullptr);
        std::vector<uint32_t> members;
        for (int i = 0; i < department->GetRowCount(); ++i)
            if (const auto& row = department->row(i); row.member >= 0)
                members.push_back(row.department->members[static_cast<size_t>(row.member)].user);
        ASSERT_EQ(members.size(), static_cast<size_t>(sizes[s] + 1));
        // As a click on the member's box ticks the row's entry.
        const auto tick = [&picker](uint32_t user, bool on) {
            picker.tick_entry(std::make_shared<qel::popkit::choose_user_info>(qel::popkit::choose_user_info::of_key(
                                  std::to_wstring(user), L"成员", L"", qel::popkit::kEntryOrdinary)),
                              on);
        };
        for (int i = 0; i < sizes[s]; ++i) tick(members[static_cast<size_t>(i)], true);
        ASSERT_EQ(picker.get_chosen_count(), sizes[s]);
        (void)uitest::grab(window);

        auto* chosen = dynamic_cast<UiLib::CListUI*>(window.manager().FindControl(L"choose_list_user"));
        ASSERT_NE(chosen, nullptr);
        uitest::counting_rows rows(picker), tree_rows(*department);
        chosen->SetRowSource(&rows);
        tree->SetRowSource(&tree_rows);
        (void)uitest::grab(window);
        rows.counts = tree_rows.counts = {};
        // The last member lies below the view, the first in it.
        tick(members.back(), true);
        (void)uitest::grab(window);
        ticked[s] = rows.counts;
        tree_tick[s] = tree_rows.counts;
        rows.counts = tree_rows.counts = {};
        tick(members.front(), false);
        (void)uitest::grab(window);
        tick_off[s] = rows.counts;
        tree_tick_off[s] = tree_rows.counts;
        EXPECT_EQ(picker.get_chosen_count(), sizes[s]);
        chosen->SetRowSource(&picker);
        tree->SetRowSource(department);
        window.SendMessage(UiLib::WM_CLOSE);
    }
    EXPECT_EQ(ticked[0], ticked[1]);
    EXPECT_EQ(tick_off[0], tick_off[1]);
    EXPECT_EQ(tree_tick[0], tree_tick[1]);
    EXPECT_EQ(tree_tick_off[0], tree_tick_off[1]);
    EXPECT_EQ(tree_tick_off[1].bound, 2) << "in view, the ticked-off row and its department, now partly ticked";
    EXPECT_EQ(tree_tick_off[1].heights, 0) << "no row moved";
    EXPECT_EQ(tick_off[1].heights, 0) << "every chosen row is as high as the others";
}

// The service nests departments as deep as its parent ids say: a tick on the top of a chain far
// deeper than a stack holds loads the chain and ticks the member at its bottom, and the chain
// opened to its bottom shows again whole when its top is closed and opened.
TEST_F(TickWork, AChainDeeperThanAStackIsTickedAndShownWhole) {
    constexpr int depth = 300000;
    qel::glb::ienterprise_info* ent = nullptr;
    qel::glb::idepart_info* at = fresh_enterprise(ent);
    for (int i = 0; i < depth; ++i) {
        at = ent->add_dep((L"d" + std::to_wstring(i)).c_str(), at, nullptr);
        at->set_name(L"部门");
    }
    ent->add_emp(kFirstMember, at, 0, 0, L"", nullptr)->set_real_name(L"成员");

    picker_window window;
    qel::popkit::dlg_choose_user picker;
    open(window, picker);
    qel::popkit::department_tree* tree = nullptr;
    std::vector<UiLib::CControlUI*> pending{window.manager().GetRoot()};
    while (!pending.empty() && !tree) {
        UiLib::CControlUI* control = pending.back();
        pending.pop_back();
        if (auto* view = dynamic_cast<qel::popkit::CTreeViewExUI*>(control); view && view->rows() &&
                                                                          view->rows()->index_of(L"d0") >= 0)
            tree = view->rows();
        if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
            for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
    }
    ASSERT_NE(tree, nullptr);
    qel::popkit::department_node* top = tree->department_at(tree->index_of(L"d0"));
    ASSERT_NE(top, nullptr);
    tree->check_all(*top);
    EXPECT_EQ(picker.get_chosen_count(), 1);

    // Every department of the chain open, then its top closed and opened again.
    for (qel::popkit::department_node* open = top; open;) {
        open->expanded = true;
        open = open->departments.empty() ? nullptr : open->departments.front().get();
    }
    const int top_row = tree->index_of(L"d0");
    tree->set_expanded(top_row, false);
    const int closed = tree->GetRowCount();
    top->expanded = false;
    tree->set_expanded(top_row, true);
    EXPECT_EQ(tree->GetRowCount(), closed + depth) << "the chain's other departments and its member";
    window.SendMessage(UiLib::WM_CLOSE);
}

}  // namespace
