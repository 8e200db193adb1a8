// The work of each step of the directory tab, counted at 1,000 and at 10,000 members: one
// department of that many members, in the real global data of the install tree, opened, scrolled
// a viewport, told of a presence report naming every member (as the first report after a
// sign-in does) and of members joining it, each step painted. The row source counts the controls
// it made, the rows it bound, the rows whose height or kind the list read and the rows its store
// moved: a scroll step, a presence report and a join do the same work at both sizes, the rows in
// view; opening the department reads each new row's height once (the rows' tops for the scroll
// range) and otherwise makes and binds the rows in view only.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <uilib/uilib.h>
#include <uitest/panel_window.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "directory_data.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/pub/enter_info_result.h"
#include "interface/statebank_wrapper.h"
#include "orgpane/department_node.h"
#include "orgpane/directory_rows.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"
#include "orgpane/row_controls.h"
#include "orgpane/reader_threads.h"
#include "orgpane/tree_enterprise.h"
#include "test_folders.h"

namespace {

namespace orgpane = qel::orgpane;
namespace ev = qel::kx::events;

constexpr uint32_t kEnterprise = 7101, kFirstUser = 600001;
const wchar_t* const kDepartment = L"big";

class PresenceWork : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UiLib::CPaintManagerUI::SetInstance(nullptr);
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
        ASSERT_TRUE(folder().isValid());
        ASSERT_TRUE(host().start(folder().path().toStdWString()));
        ASSERT_TRUE(data().init(&host()));
        orgpane::services() = {&host(), &data()};
    }
    // The global data's threads end with its modules, before the program's end looks for threads left.
    static void TearDownTestSuite() {
        orgpane::join_readers();
        orgpane::services() = {};
        host().stop();
    }
    static QTemporaryDir& folder() {
        static QTemporaryDir made;
        return made;
    }
    static directory_bench::global_data_host& host() {
        static auto* kept = new directory_bench::global_data_host;
        return *kept;
    }
    static qel::kx::statebank_wrapper& data() {
        static auto* kept = new qel::kx::statebank_wrapper;
        return *kept;
    }
    static uint32_t user(int i) { return kFirstUser + static_cast<uint32_t>(i); }

    // The enterprise with the department of `members` members, every one online on a PC.
    static void fill(int members) {
        qel::glb::ienterprise_mgr* ents = data().enterprise_mgr.get();
        ents->lock();
        qel::kx::interface_lock guard(ents);
        ents->remove_ent(kEnterprise);
        qel::glb::ienterprise_info* enterprise = ents->add_ent(kEnterprise, true);
        enterprise->set_ent_id(static_cast<int32_t>(kEnterprise));
        enterprise->set_full_name(L"在线状态科技");
        qel::glb::idepart_info* root = enterprise->add_dep(L"0", nullptr, nullptr);
        root->set_name(L"在线状态科技");
        qel::glb::idepart_info* department = enterprise->add_dep(kDepartment, root, nullptr);
        department->set_name(L"大部门");
        department->set_parent_id(root->get_depart_id());
        for (int i = 0; i < members; ++i) {
            enterprise->add_emp(user(i), department, i, 0, L"工程师", nullptr)->set_real_name(L"成员");
            data().user_status_mgr->set_status(user(i), 0);
            data().user_status_mgr->set_status_device(user(i), 1);
        }
    }
    void open() {
        window_ = new uitest::panel_window(L"presence_work_window", L"orgpane");
        ASSERT_NE(window_->Create(nullptr, L"directory", 0, 0), nullptr);
        panel_ = std::make_unique<orgpane::dlg_impl>();
        window_->AddVirtualWindow(L"orgpane", panel_.get());
        window_->ShowWindow(true, false);
        panel_->ShowPage(orgpane::dlg_impl::page_tree);
        tree_ = panel_->tree();
        ASSERT_NE(tree_, nullptr);
        tree_->AddEnterprise(kEnterprise, L"在线状态科技", true);
        orgpane::orgpane_event_center().SendEvent(ev::EVT_GET_ENT_FULL_SUCCESS, kEnterprise, 0);
        ASSERT_TRUE(uitest::pump_until(
            [&] { return tree_->FindEnterprise(kEnterprise)->load_state() == orgpane::enterprise_node::state_loaded; }));
        tree_->expand(tree_->FindEnterprise(kEnterprise)->root(), true);
        ASSERT_NE(large(), nullptr);
        paint();
    }
    void close() {
        if (!window_) return;
        window_->RemoveVirtualWindow(panel_.get());
        panel_.reset();
        window_->Close();
        ASSERT_TRUE(uitest::pump_posted());
        window_ = nullptr;
    }
    void TearDown() override { close(); }

    void paint() const { (void)uitest::grab(*window_); }
    orgpane::directory_rows::work counted() const { return tree_->rows().counted(); }
    // The work done by `step`, painted.
    template <class Step>
    orgpane::directory_rows::work work_of(Step step) const {
        const orgpane::directory_rows::work before = counted();
        step();
        paint();
        const orgpane::directory_rows::work after = counted();
        return {after.controls_made - before.controls_made, after.rows_bound - before.rows_bound,
                after.rows_read - before.rows_read, after.rows_moved - before.rows_moved};
    }
    orgpane::department_node* large() const {
        return tree_->FindEnterprise(kEnterprise)->FindDepartment(kDepartment);
    }
    // The control of the member's row when in view, else null.
    orgpane::member_row* shown_member(int i) const {
        return dynamic_cast<orgpane::member_row*>(tree_->GetItemAt(tree_->rows().index_of_member(*large(), user(i))));
    }

    uitest::panel_window* window_ = nullptr;
    std::unique_ptr<orgpane::dlg_impl> panel_;
    orgpane::CTreeEnterpriseUI* tree_ = nullptr;
};

TEST_F(PresenceWork, EachStepOfALargeDepartmentWorksOnTheRowsInViewOnly) {
    using work = orgpane::directory_rows::work;
    const int sizes[] = {1000, 10000};
    work opened[2], scrolled[2], reported[2], one[2], joined[2];
    for (int s = 0; s < 2; ++s) {
        close();
        fill(sizes[s]);
        open();
        opened[s] = work_of([&] { tree_->expand(*large(), true); });
        ASSERT_EQ(tree_->GetCount(), 2 + sizes[s]) << "the enterprise, the department and its members";
        // A viewport's step from the middle of the department.
        UiLib::CContainerUI& list = *tree_->GetList();
        const int middle = list.GetScrollRange().cy / 2;
        list.SetScrollPos({0, middle});
        paint();
        const int height = list.GetPos().bottom - list.GetPos().top;
        scrolled[s] = work_of([&] { list.SetScrollPos({0, middle + height}); });

        // Everyone goes busy: the rows in view show it at once.
        qel::kx::iface_holder<qel::kx::ivec_uint32> changed(new qel::kx::ivec_uint32_impl);
        for (int i = 0; i < sizes[s]; ++i) {
            data().user_status_mgr->set_status(user(i), 1);
            static_cast<qel::kx::ivec_uint32_impl*>(changed.get())->push_back(user(i));
        }
        int first_shown = -1;
        for (int i = 0; i < sizes[s] && first_shown < 0; ++i)
            if (shown_member(i)) first_shown = i;
        ASSERT_GE(first_shown, 0);
        ASSERT_EQ(shown_member(first_shown)->presence(), 0);
        reported[s] = work_of([&] {
            orgpane::orgpane_event_center().SendEvent(ev::EVT_USER_STATUS_UPDATE,
                                                      reinterpret_cast<UiLib::WPARAM>(changed.get()), 0);
        });
        EXPECT_EQ(shown_member(first_shown)->presence(), 1) << "a member in view shows the change at once";
        // A report of one member in view binds its row alone.
        data().user_status_mgr->set_status(user(first_shown), 2);
        qel::kx::iface_holder<qel::kx::ivec_uint32> single(new qel::kx::ivec_uint32_impl);
        static_cast<qel::kx::ivec_uint32_impl*>(single.get())->push_back(user(first_shown));
        one[s] = work_of([&] {
            orgpane::orgpane_event_center().SendEvent(ev::EVT_USER_STATUS_UPDATE,
                                                      reinterpret_cast<UiLib::WPARAM>(single.get()), 0);
        });
        EXPECT_EQ(shown_member(first_shown)->presence(), 2);

        // The last member, scrolled into view, shows it too.
        list.SetScrollPos({0, list.GetScrollRange().cy});
        paint();
        ASSERT_NE(shown_member(sizes[s] - 1), nullptr);
        EXPECT_EQ(shown_member(sizes[s] - 1)->presence(), 1) << sizes[s];

        // Two members join the department at its end, in view: one row goes in each time. The
        // first may grow the rows' store (once in as many rows as it holds); the second's work
        // is counted.
        for (int joiner = 0; joiner < 2; ++joiner) {
            parlo::types::DeptMemberInfo joining;
            joining.enterId = kEnterprise;
            joining.deptId = kDepartment;
            joining.userNumber = user(sizes[s] + joiner);
            joining.sortNo = sizes[s] + joiner;
            joined[s] = work_of([&] { tree_->FindEnterprise(kEnterprise)->JoinDepart(&joining); });
            ASSERT_EQ(tree_->GetCount(), 3 + sizes[s] + joiner);
            list.SetScrollPos({0, list.GetScrollRange().cy});
            paint();
            ASSERT_NE(shown_member(sizes[s] + joiner), nullptr) << "the new row, scrolled into view";
        }
    }
    const auto same = [](const work& small, const work& large, const char* step) {
        EXPECT_EQ(small.controls_made, large.controls_made) << step;
        EXPECT_EQ(small.rows_bound, large.rows_bound) << step;
        EXPECT_EQ(small.rows_moved, large.rows_moved) << step;
    };
    same(opened[0], opened[1], "opening");
    same(scrolled[0], scrolled[1], "a scroll step");
    same(reported[0], reported[1], "a report of every member");
    same(one[0], one[1], "a report of one member");
    same(joined[0], joined[1], "a member joining");
    EXPECT_EQ(joined[0].rows_read, joined[1].rows_read) << "a member joining";
    EXPECT_LE(joined[1].rows_read, 32u) << "the new row's height, the kinds of the rows in view";
    EXPECT_LE(joined[1].rows_bound, 14u);
    EXPECT_EQ(scrolled[0].rows_read, scrolled[1].rows_read) << "a scroll step";
    EXPECT_EQ(reported[0].rows_read, reported[1].rows_read) << "a report of every member";
    EXPECT_EQ(one[0].rows_read, one[1].rows_read) << "a report of one member";
    // One view of 60 px rows in 600 px, a row above and below: at most a dozen controls.
    EXPECT_LE(opened[1].controls_made, 14u);
    EXPECT_LE(opened[1].rows_bound, 16u);
    EXPECT_LE(scrolled[1].rows_bound, 14u);
    EXPECT_GT(reported[1].rows_bound, 0u);
    EXPECT_LE(reported[1].rows_bound, 14u);
    EXPECT_EQ(one[1].rows_bound, 1u);
    EXPECT_EQ(scrolled[1].controls_made + reported[1].controls_made + one[1].controls_made, 0u);
    // Opening reads each new row's height once, nothing more.
    EXPECT_LE(opened[1].rows_read, static_cast<size_t>(2 * (sizes[1] + 2)));
}

}  // namespace
