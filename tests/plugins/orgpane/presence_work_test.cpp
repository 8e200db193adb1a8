// The work of one presence change on the directory tab, counted at 1,000 and at 10,000 members:
// one department of that many members, expanded and painted, in the real global data of the
// install tree; then one status report naming every member (as the first report after a sign-in
// does) and a paint. The rows whose avatar was made again are counted: only those in view are, at
// both sizes, and a row scrolled into view afterwards shows its member's new presence.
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
#include "interface/statebank_wrapper.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/node_department.h"
#include "orgpane/node_enterprise.h"
#include "orgpane/node_user.h"
#include "orgpane/plugin_services.h"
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
            [&] { return tree_->FindEnterprise(kEnterprise)->load_state() == orgpane::CNodeEnterpriseUI::state_loaded; }));
        tree_->SetItemExpand(true, tree_->FindEnterprise(kEnterprise));
        orgpane::CNodeDepartmentUI* department = tree_->FindEnterprise(kEnterprise)->FindDepartment(kDepartment);
        ASSERT_NE(department, nullptr);
        tree_->SetItemExpand(true, department);
        (void)uitest::grab(*window_);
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

    // Each member row's avatar images, by user.
    std::vector<std::wstring> avatars(int members) const {
        std::vector<std::wstring> shown(static_cast<size_t>(members));
        for (int i = 0; i < members; ++i)
            tree_->members().for_user(user(i), [&](orgpane::CNodeUserItemUI& row) {
                shown[static_cast<size_t>(i)] =
                    row.GetItemButton()->GetForeImage().str() + L"|" + row.GetItemButton()->GetBkImage().str();
            });
        return shown;
    }

    uitest::panel_window* window_ = nullptr;
    std::unique_ptr<orgpane::dlg_impl> panel_;
    orgpane::CTreeEnterpriseUI* tree_ = nullptr;
};

TEST_F(PresenceWork, APresenceReportOfEveryMemberMakesTheAvatarsOfTheRowsInViewOnly) {
    int made[2] = {0, 0};
    const int sizes[] = {1000, 10000};
    for (int s = 0; s < 2; ++s) {
        close();
        fill(sizes[s]);
        open();
        ASSERT_EQ(tree_->members().size(), static_cast<size_t>(sizes[s]));
        const std::vector<std::wstring> before = avatars(sizes[s]);
        // Everyone goes busy.
        qel::kx::iface_holder<qel::kx::ivec_uint32> changed(new qel::kx::ivec_uint32_impl);
        for (int i = 0; i < sizes[s]; ++i) {
            data().user_status_mgr->set_status(user(i), 1);
            static_cast<qel::kx::ivec_uint32_impl*>(changed.get())->push_back(user(i));
        }
        orgpane::orgpane_event_center().SendEvent(ev::EVT_USER_STATUS_UPDATE,
                                                  reinterpret_cast<UiLib::WPARAM>(changed.get()), 0);
        (void)uitest::grab(*window_);
        const std::vector<std::wstring> after = avatars(sizes[s]);
        for (size_t i = 0; i < after.size(); ++i) made[s] += after[i] != before[i] ? 1 : 0;
        EXPECT_NE(after.front(), before.front()) << "the first member, in view, shows the change at once";

        // The last member, scrolled into view, shows it too.
        tree_->GetList()->SetScrollPos({0, tree_->GetList()->GetScrollRange().cy});
        (void)uitest::grab(*window_);
        EXPECT_NE(avatars(sizes[s]).back(), before.back()) << sizes[s];
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_GT(made[1], 0);
    EXPECT_LE(made[1], 12) << "the rows of one view of 60 px rows";
}

}  // namespace
