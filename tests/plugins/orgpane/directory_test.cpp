// The directory plug-in's module object, panel, enterprise tree and enterprise rows against the
// loopback service's seeded store.
#include <uilib/button.h>
#include <uilib/event_center.h>
#include <uilib/message_box.h>
#include <uitest/ui_driver.h>
#include <winport/clock.h>

#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/pub/iiment.h"
#include "org_fixture.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/orgpane_impl.h"
#include "orgpane/plugin_services.h"
#include "orgpane/reader_threads.h"
#include "orgpane/row_controls.h"
#include "orgpane/tree_enterprise.h"

namespace org_test {
namespace {

namespace ev = qel::kx::events;
using qel::orgpane::enterprise_node;
using qel::orgpane::dlg_impl;

class Directory : public OrgpaneTest {
protected:
    static qel::orgpane::iorgpane_interface& directory() {
        void* found = nullptr;
        EXPECT_TRUE(plugin().query_interface(&found, L"iorgpane_interface"));
        return *static_cast<qel::orgpane::iorgpane_interface*>(found);
    }
    static dlg_impl& panel() { return *plugin().panel(); }
    static qel::orgpane::CTreeEnterpriseUI& tree() { return *panel().tree(); }
    static enterprise_node* row(uint32_t id) { return tree().FindEnterprise(id); }
    static int index_of(uint32_t id) { return tree().rows().index_of(row(id)->root()); }
    static void select(uint32_t id) { ASSERT_TRUE(tree().SelectItem(index_of(id))); }

    // Global-centre events of `id` while `work` runs and the posts after it are delivered.
    static std::vector<UiLib::EventArgs> global_events(UiLib::UINT id, const std::function<void()>& work) {
        std::vector<UiLib::EventArgs> seen;
        UiLib::EventHandler handler = [&](UiLib::EventArgs& args) { seen.push_back(args); };
        UiLib::EventCenter::GetInstance().RegisterEvent(id, &handler);
        work();
        EXPECT_TRUE(uitest::pump_posted());
        UiLib::EventCenter::GetInstance().RemoveEvent(id, &handler);
        return seen;
    }
};

TEST_F(Directory, RegistersItsTabAndBothSubscriptionListsInOrder) {
    ASSERT_EQ(host().tabs.size(), 1u);
    EXPECT_EQ(host().tabs[0].show_kind, 1);
    EXPECT_EQ(host().tabs[0].page_kind, 5);
    EXPECT_EQ(host().tabs[0].name, L"orgpane");
    EXPECT_EQ(host().tabs[0].caption, L"组织");
    EXPECT_EQ(host().tabs[0].module_id, L"idll.orgpane.dll");
    const std::vector<int32_t> data_ids = {21237, 21238, 21235, 21236, 21232, 21253, 21146, 21147, 21282};
    const std::vector<int32_t> service_ids = {22235, 22231, 22230, 24181, 24182, 24237, 24303,
                                              24304, 24306, 24364, 24363, 24301, 24307, 24179,
                                              24361, 24362, 24356, 24368, 24369};
    ASSERT_EQ(host().subscriptions.size(), 2u);
    EXPECT_EQ(host().subscriptions[0], std::make_pair(ev::type_data, data_ids));
    EXPECT_EQ(host().subscriptions[1], std::make_pair(ev::type_service, service_ids));
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(plugin().query_interface(&first, L"iorgpane_interface"));
    ASSERT_TRUE(plugin().query_interface(&second, L"iorgpane_interface"));
    EXPECT_EQ(first, second);
    void* none = nullptr;
    EXPECT_FALSE(plugin().query_interface(&none, L"ipeoplepane"));
    EXPECT_EQ(none, nullptr);
    // A module object that never registered has no panel: its interface answers false.
    qel::orgpane::dll_object unregistered;
    void* early = nullptr;
    EXPECT_FALSE(unregistered.query_interface(&early, L"iorgpane_interface"));
    qel::orgpane::orgpane_impl before_registration(unregistered);
    EXPECT_FALSE(before_registration.is_ready(nullptr));
    EXPECT_FALSE(before_registration.reload_enterprise(kDemoEnt));
    EXPECT_TRUE(directory().is_ready(nullptr));
    EXPECT_TRUE(directory().reload_enterprise(9999)) << "an unknown enterprise changes nothing";
}

TEST_F(Directory, TheLoginResultIsQueuedAndEveryOtherEventWaitedFor) {
    std::vector<UiLib::UINT> heard;
    UiLib::EventHandler handler = [&](UiLib::EventArgs& args) { heard.push_back(args.id); };
    for (const UiLib::UINT id : {static_cast<UiLib::UINT>(ev::WM_GLB_IM2UI_IM_REG_RET),
                                 static_cast<UiLib::UINT>(ev::EVT_GET_DEPARTMENT_INFO_RESULT)})
        qel::orgpane::orgpane_event_center().RegisterEvent(id, &handler);
    // wparam 0: the login handler fetches nothing.
    send(ev::WM_GLB_IM2UI_IM_REG_RET, 0, 0);
    EXPECT_TRUE(heard.empty());
    send(ev::EVT_GET_DEPARTMENT_INFO_RESULT, 7, 0);
    EXPECT_EQ(heard, std::vector<UiLib::UINT>{static_cast<UiLib::UINT>(ev::EVT_GET_DEPARTMENT_INFO_RESULT)});
    EXPECT_TRUE(uitest::pump_until([&] { return heard.size() == 2; }));
    for (const UiLib::UINT id : {static_cast<UiLib::UINT>(ev::WM_GLB_IM2UI_IM_REG_RET),
                                 static_cast<UiLib::UINT>(ev::EVT_GET_DEPARTMENT_INFO_RESULT)})
        qel::orgpane::orgpane_event_center().RemoveEvent(id, &handler);
}

TEST_F(Directory, EnterprisesLoadMasterFirstThenByJoinTime) {
    qel::orgpane::CTreeEnterpriseUI& view = tree();
    view.GetEntLst();
    EXPECT_EQ(panel().GetCurrentPage(), dlg_impl::page_loading);
    ASSERT_TRUE(deliver(ev::EVT_GET_USER_ENTS_SUCCESS));
    EXPECT_EQ(panel().GetCurrentPage(), dlg_impl::page_tree);
    // B is the master; equal join times put the later-listed D before A.
    EXPECT_EQ(row_ids(), (std::vector<uint32_t>{kEntB, kDemoEnt, kEntD, kEntA, kEntC, kEntE}));
    EXPECT_EQ(row(kDemoEnt)->name(), L"示例科技有限公司");
    EXPECT_EQ(row(kEntE)->name(), std::to_wstring(kEntE)) << "an empty name shows the id";
    EXPECT_EQ(row(kDemoEnt)->load_state(), enterprise_node::state_loading);
    EXPECT_TRUE(enterprise_control(kDemoEnt)->loading()->IsVisible());
    select(kDemoEnt);
    host().record.lines.clear();
    ASSERT_TRUE(deliver(ev::EVT_GET_ENT_FULL_SUCCESS, kDemoEnt));
    EXPECT_TRUE(
        uitest::pump_until([] { return row(kDemoEnt)->load_state() == enterprise_node::state_loaded; }));
    EXPECT_FALSE(enterprise_control(kDemoEnt)->loading()->IsVisible());
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_depart_page_ex 1001 1"})
        << "its root department";
    // A second list result renames; it never duplicates.
    view.AddEnterprise(kEntA, L"甲公司（新）", false);
    EXPECT_EQ(row_ids().size(), 6u);
    EXPECT_EQ(row(kEntA)->name(), L"甲公司（新）");
}

TEST_F(Directory, AFailedLoadShowsTheWarningAndItsPage) {
    load_directory();
    select(kEntC);
    fail_load(kEntC);
    EXPECT_EQ(row(kEntC)->load_state(), enterprise_node::state_failed);
    EXPECT_TRUE(enterprise_control(kEntC)->warning()->IsVisible());
    EXPECT_EQ(host().record.lines, (std::vector<std::string>{"show_page 2003 7", "show_page 2003 8"}));
    // A click on the warning fetches the enterprise again.
    const size_t asked = mark_;
    panel().GetPaintManager()->SendNotify(enterprise_control(kEntC)->warning(), L"click");
    EXPECT_EQ(row(kEntC)->load_state(), enterprise_node::state_loading);
    ASSERT_TRUE(deliver_since(asked, ev::EVT_GET_ENT_FULL_SUCCESS, kEntC));
    EXPECT_TRUE(uitest::pump_until([] { return row(kEntC)->load_state() == enterprise_node::state_loaded; }));
}

TEST_F(Directory, MenuRefreshesAreHeld180SecondsEachAndPerEnterprise) {
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    load_directory();
    select(kEntA);
    // A refresh that goes through asks the bridge for its enterprise facade during the click; a
    // held one asks nothing. (The bridge and the SDK join a request equal to one still running,
    // so the service's count alone cannot tell a held refresh.)
    const auto goes_through = [](const wchar_t* command) {
        const int before = host().asks_for(qel::pub::IImEnt::interface_name);
        panel().OnMenuItemClick(command);
        return host().asks_for(qel::pub::IImEnt::interface_name) > before;
    };
    const size_t lists = service_calls("getUserEnters").size();
    EXPECT_TRUE(goes_through(L"update_ent_lst"));
    EXPECT_FALSE(goes_through(L"update_ent_lst")) << "held";
    ASSERT_TRUE(wait_for_calls("getUserEnters", lists + 1));
    ASSERT_TRUE(deliver(ev::EVT_GET_USER_ENTS_SUCCESS));
    clock.advance(std::chrono::seconds(180));
    EXPECT_FALSE(goes_through(L"update_ent_lst")) << "held for 180 s";
    clock.advance(std::chrono::seconds(1));
    clock.set_wall(clock.wall_now() - std::chrono::hours(2));
    EXPECT_TRUE(goes_through(L"update_ent_lst")) << "181 s of the monotonic clock, the wall clock set back";
    ASSERT_TRUE(wait_for_calls("getUserEnters", lists + 2));
    EXPECT_EQ(service_calls("getUserEnters").size(), lists + 2);

    // The full-data requests, counted by the bridge's answers (the SDK may answer a directory that
    // has not changed from its own store).
    const size_t from = signed_in().bridge.host().events().size();
    const auto answers = [from](uint32_t ent_id) {
        size_t count = 0;
        const auto events = signed_in().bridge.host().events();
        for (size_t i = from; i < events.size(); ++i)
            count += (events[i].id == ev::EVT_GET_ENT_FULL_SUCCESS ||
                      events[i].id == ev::EVT_GET_ENT_FULL_FAILED) &&
                     events[i].wparam == static_cast<intptr_t>(ent_id);
        return count;
    };
    EXPECT_TRUE(goes_through(L"update_curr_ent"));
    EXPECT_FALSE(goes_through(L"update_curr_ent")) << "held for the same enterprise";
    select(kEntC);
    EXPECT_TRUE(goes_through(L"update_curr_ent")) << "each enterprise is held on its own";
    EXPECT_TRUE(uitest::pump_until([&] { return answers(kEntA) >= 1 && answers(kEntC) >= 1; }, 10000));
}

TEST_F(Directory, RemovingEveryEnterpriseShowsTheEmptyPageAndSaysSo) {
    load_directory();
    send(ev::EVT_ENT_REMOVED, kEntE, 0, ev::type_data);
    EXPECT_EQ(row(kEntE), nullptr);
    qel::kx::ivec_uint32_impl* rest = new qel::kx::ivec_uint32_impl;
    for (const uint32_t id : row_ids()) rest->push_back(id);
    qel::kx::iface_holder<qel::kx::ivec_uint32> held(rest);
    const auto empty = global_events(ev::EVT_ENT_LIST_EMPTY, [&] {
        send(ev::EVT_ENTS_REMOVED, reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_uint32*>(rest)), 0,
             ev::type_data);
    });
    EXPECT_TRUE(row_ids().empty());
    EXPECT_EQ(panel().GetCurrentPage(), dlg_impl::page_empty);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty.back().wParam, 0u);
    load_directory();
    EXPECT_EQ(row_ids().size(), 6u);
}

TEST_F(Directory, RemovingTheShownEnterpriseWhileItsDepartmentPageShowsResetsTheMainPanel) {
    struct removal {
        uint32_t selected, removed;
        int32_t main_page;
        std::vector<std::string> expected;
    };
    const removal cases[] = {
        {kEntA, kEntA, 2, {"show_page  0"}},
        {kEntB, kEntC, 2, {}},
        {kEntA, kEntA, 1, {}},
    };
    for (const removal& each : cases) {
        load_directory();
        select(each.selected);
        host().home.current_page = each.main_page;
        host().record.lines.clear();
        send(ev::EVT_ENT_REMOVED, each.removed, 0, ev::type_data);
        EXPECT_EQ(row(each.removed), nullptr);
        EXPECT_EQ(host().record.starting("show_page"), each.expected) << each.selected << " " << each.removed;
    }
    host().home.current_page = 0;
    load_directory();
}

TEST_F(Directory, TheEmptyPageCreatesOrJoinsAsTheDeploymentSays) {
    qel::glb::icfg_read_mgr& ui = *data().cfg_read_mgr.get();
    const int32_t kept[] = {ui.add_ent_op_type, ui.allow_join_ent, ui.allow_create_ent,
                            ui.create_ent_page_native};
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_creat_organization_url", L"http://127.0.0.1:1/create");
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_join_organization_url", L"http://127.0.0.1:1/join");
    load_directory();
    struct step {
        int32_t op_type;
        bool cached, allow_join, allow_create, native;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> join{"show_web_page http://127.0.0.1:1/join"};
    const std::vector<std::string> create{"show_web_page http://127.0.0.1:1/create"};
    const step cases[] = {
        {2, true, false, true, false, {}},
        {2, true, true, false, false, join},
        {2, false, false, false, false, join},
        {1, true, true, false, false, {}},
        {1, true, false, true, false, create},
        {3, true, false, true, false, create},
        {3, false, false, true, true, {"show_create_ent"}},
        {0, true, false, true, false, create},
    };
    for (const step& each : cases) {
        if (!each.cached) data().enterprise_mgr->clear();
        ui.add_ent_op_type = each.op_type;
        ui.allow_join_ent = each.allow_join;
        ui.allow_create_ent = each.allow_create;
        ui.create_ent_page_native = each.native;
        host().record.lines.clear();
        panel().ShowPage(dlg_impl::page_empty);
        EXPECT_EQ(panel().GetCurrentPage(), dlg_impl::page_empty);
        EXPECT_EQ(host().record.lines, each.expected)
            << each.op_type << " cached " << each.cached << " join " << each.allow_join << " create "
            << each.allow_create << " native " << each.native;
        if (!each.cached) load_directory();
    }
    ui.add_ent_op_type = kept[0];
    ui.allow_join_ent = kept[1];
    ui.allow_create_ent = kept[2];
    ui.create_ent_page_native = kept[3];
    load_directory();
}

TEST_F(Directory, ARowGoneBeforeItsDataAndAPendingReadLeakNothing) {
    load_directory();
    qel::glb::ienterprise_info* enterprise = data().enterprise_mgr->get_ent(kEntA, false);
    ASSERT_NE(enterprise, nullptr);
    const auto references = [enterprise] {
        enterprise->add_ref();
        return enterprise->dec_ref();
    };
    const int32_t before = references();
    row(kEntA)->ReloadAsync();
    send(ev::EVT_ENT_REMOVED, kEntA, 0, ev::type_data);
    qel::orgpane::join_readers();
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(references(), before) << "the reader's reference went with its event";
    load_directory();
}

TEST_F(Directory, ANewMasterMovesFirstAndALoginFetchesTheListAgain) {
    load_directory();
    data().enterprise_mgr->set_master_ent(static_cast<int32_t>(kEntC));
    send(ev::EVT_MASTER_ENT_CHANGED, kEntC, 0, ev::type_data);
    EXPECT_EQ(row_ids().front(), kEntC);
    EXPECT_EQ(tree().GetCurSel(), index_of(kEntC));
    EXPECT_EQ(enterprise_control(kEntC)->GetBkColor(), 0xffd9dbdau);
    EXPECT_EQ(enterprise_control(kEntB)->GetBkColor(), 0u);
    EXPECT_TRUE(
        uitest::pump_until([] { return row(kEntC)->load_state() == enterprise_node::state_loaded; }));
    data().enterprise_mgr->set_master_ent(static_cast<int32_t>(kEntB));
    // A login answer of (1, 1) fetches nothing; (1, 0) the list again.
    const size_t lists = service_calls("getUserEnters").size();
    send(ev::WM_GLB_IM2UI_IM_REG_RET, 1, 1);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(panel().GetCurrentPage(), dlg_impl::page_tree);
    send(ev::WM_GLB_IM2UI_IM_REG_RET, 1, 0);
    ASSERT_TRUE(uitest::pump_until([] { return panel().GetCurrentPage() == dlg_impl::page_loading; }));
    EXPECT_TRUE(wait_for_calls("getUserEnters", lists + 1));
    ASSERT_TRUE(deliver(ev::EVT_GET_USER_ENTS_SUCCESS));
    EXPECT_EQ(row_ids().front(), kEntB);
}

TEST_F(Directory, OpeningTheCreatePageSelectsTheTabAndShowsTheConfiguredPage) {
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_creat_organization_url", L"http://127.0.0.1:1/create");
    std::wstring tab;
    const auto selected =
        global_events(ev::EVT_SELECT_MAIN_TAB, [&] { directory().open_create_organization(); });
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_STREQ(static_cast<const wchar_t*>(selected[0].lpParam), L"orgpane");
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_web_page http://127.0.0.1:1/create"});

    // Without the page the user is told so, and no page is shown.
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_creat_organization_url", L"");
    host().record.lines.clear();
    int boxes = 0;
    UiLib::MessageBoxW::SetUnattendedWork([&] { ++boxes; });
    global_events(ev::EVT_SELECT_MAIN_TAB, [&] { directory().open_create_organization(); });
    UiLib::MessageBoxW::SetUnattendedWork({});
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(host().record.lines.empty());
}

}  // namespace
}  // namespace org_test
