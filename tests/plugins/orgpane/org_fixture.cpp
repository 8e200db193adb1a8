#include "org_fixture.h"

#include <algorithm>
#include <chrono>
#include <peers/loopback/avatar_painter.h>
#include <peers/loopback/demo_seed.h>
#include <peers/loopback/enter_change_notices.h>
#include <peers/loopback/enter_directory.h>
#include <peers/loopback/file_server.h>
#include <peers/loopback/http_peer.h>
#include <rpc/compact_protocol.h>
#include <thread>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>

#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/row_controls.h"
#include "orgpane/plugin_services.h"
#include "orgpane/tree_enterprise.h"
#include "plugin_window.h"
#include "recorded_delivery.h"
#include "rpc_test_client.h"
#include "test_folders.h"

namespace org_test {

using namespace std::chrono_literals;
using plugin_module = qel::kx::single_module_object<qel::orgpane::dll_object>;
namespace ids = qel::kx::module_ids;
namespace enter_rpc = loopback::enter_rpc;

namespace {

// The main window the plug-in is registered in: only the containers it fills.
plugin_window::stand_in_main_window* make_main_window() {
    return new plugin_window::stand_in_main_window(
        L"orgpane_test_window",
        L"<Window size=\"300,600\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" "
        L"default=\"true\"/><HorizontalLayout name=\"orgpane\"/></Window>");
}

void add_enterprise(loopback::ServiceStore& store, uint32_t id, const char* name, int32_t joined) {
    enter_rpc::EnterInfo info;
    info.enterId = static_cast<int32_t>(id);
    if (*name) info.__set_enterName(name);
    info.__set_joinTime(joined);
    loopback::store_enterprise(store, info);
}

void add_department(loopback::ServiceStore& store, uint32_t ent_id, const char* id, const char* name,
                    const char* parent, int32_t order) {
    enter_rpc::DepartmentInfo department;
    department.deptId = id;
    department.__set_deptName(name);
    department.__set_parentId(parent);
    department.__set_sortNo(order);
    loopback::store_department(store, static_cast<int32_t>(ent_id), department);
}

void add_member(loopback::ServiceStore& store, uint32_t ent_id, const char* depart, uint32_t user,
                int32_t sort_no, const char* position, const char* name) {
    enter_rpc::EnterUserInfo card;
    card.enterId = static_cast<int32_t>(ent_id);
    card.userNumber = static_cast<int32_t>(user);
    card.__set_realName(name);
    loopback::store_member_card(store, card);
    enter_rpc::DeptMemberInfo membership;
    membership.enterId = static_cast<int32_t>(ent_id);
    membership.deptId = depart;
    membership.__set_userNumber(static_cast<int32_t>(user));
    membership.__set_sortNo(sort_no);
    membership.__set_position(position);
    loopback::store_membership(store, membership);
}

// The demo enterprise gains two levels below its research department, a second membership of
// 10002 there and the signed-in user at its root; enterprise A has three departments and two
// members at its root, in orders that differ from the order stored.
void seed_directory(loopback::ServiceStore& store) {
    add_department(store, kDemoEnt, kPlatformDept, "平台组", "1", 1);
    add_department(store, kDemoEnt, kInfraDept, "基础架构组", kPlatformDept, 1);
    add_member(store, kDemoEnt, kPlatformDept, 10002, 1, "架构师", "王芳");
    add_member(store, kDemoEnt, "0", kMe, 20, "顾问", "测试用户");
    enter_rpc::UserPublicInfoSearch profile;
    profile.userNumber = static_cast<int32_t>(kMe);
    profile.nickName = "测试用户";
    loopback::store_profile(store, profile);
    add_department(store, kEntA, "a1", "三部", "0", 3);
    add_department(store, kEntA, "a2", "一部", "0", 1);
    add_department(store, kEntA, "a3", "二部", "0", 2);
    add_member(store, kEntA, "0", 10003, 5, "", "李娜");
    add_member(store, kEntA, "0", 10004, 4, "", "刘洋");
}

// The service's HTTP side with its file server, which keeps the avatars drawn at seeding; it
// stops with the fixture.
struct avatar_service {
    avatar_service() { EXPECT_NE(peer.start(), 0); }
    peers::loopback::http_peer peer;
    peers::loopback::file_server files{peer};
};

void seed(bridge_test::BridgeFixture& bridge) {
    loopback::ServiceStore& store = bridge.store();
    auto* avatars = new avatar_service;
    bridge.at_exit([avatars] { delete avatars; });
    const peers::loopback::avatar_painter painter;
    const loopback::AvatarOf avatar_of = [&](uint32_t user, const std::string& name) {
        const std::string md5 = avatars->files.store().put(std::to_string(user) + ".png", painter.png(name, user));
        return avatars->files.picture_url(md5, "png");
    };
    ASSERT_EQ(loopback::seed_demo(store, loopback::random_secret, avatar_of).status,
              loopback::SeedResult::Status::seeded);
    if (auto demo = loopback::find_enterprise(store, static_cast<int32_t>(kDemoEnt))) {
        demo->__set_joinTime(50);
        loopback::store_enterprise(store, *demo);
    }
    add_enterprise(store, kEntA, "甲公司", 100);
    add_enterprise(store, kEntB, "乙公司", 300);
    add_enterprise(store, kEntC, "丙公司", 200);
    add_enterprise(store, kEntD, "丁公司", 100);
    add_enterprise(store, kEntE, "", 400);
    // Each has a root department, as a directory file always does.
    for (const uint32_t id : {kEntA, kEntB, kEntC, kEntD, kEntE}) {
        enter_rpc::DepartmentInfo root;
        root.deptId = "0";
        root.__set_deptName("总部");
        root.__set_parentId("-1");
        loopback::store_department(store, static_cast<int32_t>(id), root);
    }
    loopback::store_user_enters(
        store, static_cast<int32_t>(kMe),
        {static_cast<int32_t>(kDemoEnt), static_cast<int32_t>(kEntA), static_cast<int32_t>(kEntB),
         static_cast<int32_t>(kEntC), static_cast<int32_t>(kEntD), static_cast<int32_t>(kEntE)},
        static_cast<int32_t>(kEntB), 1);
    seed_directory(store);
    loopback::announce_enter_changes(bridge.enter_switches(), bridge_test::LongConnection(bridge), store);
}

}  // namespace

org_host::org_host(bridge_test::RecordingHost& bridge_host)
    : bridge_host_(bridge_host), data_folder_(test_folders::dist(L"/data/")) {
    chat_module_.interfaces[qel::talkpane::talkpane_interface::interface_name] = &chat;
    home_module_.interfaces[qel::homeview::ihomeview_interface::interface_name] = &home;
    popkit_module_.interfaces[qel::popkit::dlg_info_card_interface::interface_name] = &cards;
    people_module_.interfaces[qel::peoplepane::ipeoplepane::interface_name] = &people;
    set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        ++asks_[name];
        if (module == ids::talkpane) return chat_module_.query_interface(out, name.c_str());
        if (module == ids::homeview) return home_module_.query_interface(out, name.c_str());
        if (module == ids::popkit) return popkit_module_.query_interface(out, name.c_str());
        if (module == ids::peoplepane) return people_module_.query_interface(out, name.c_str());
        return bridge_host_.query_interface_ex(out, module.c_str(), name.c_str());
    });
}

int org_host::asks_for(const std::wstring& name) const {
    const auto found = asks_.find(name);
    return found == asks_.end() ? 0 : found->second;
}

bool org_host::query_interface(void** out, const wchar_t* name) {
    return bridge_host_.query_interface(out, name);
}

const wchar_t* org_host::get_path(int32_t index) {
    return index == qel::kx::path_data ? data_folder_.c_str() : bridge_host_.get_path(index);
}

bool org_host::register_item(void* item, int32_t kind, intptr_t) {
    if (!item) return false;
    if (kind == qel::kx::register_event_subscription) {
        const auto* record = static_cast<const qel::kx::event_subscription*>(item);
        subscriptions.push_back(
            {record->event_type, std::vector<int32_t>(record->ids, record->ids + record->count)});
        return true;
    }
    if (kind != qel::kx::register_main_tab) return false;
    const auto* tab = static_cast<const qel::kx::main_tab_info*>(item);
    const auto text = [](const wchar_t* value) { return std::wstring(value ? value : L""); };
    tabs.push_back({tab->show_kind, tab->page_kind, text(tab->caption), text(tab->name),
                    text(tab->layout_file), text(tab->module_id)});
    return window && window->AddVirtualWindow(tab->name, static_cast<UiLib::IVirtualWindow*>(tab->window));
}

org_host& OrgpaneTest::host() {
    static org_host* const made = new org_host(signed_in().bridge.host());
    return *made;
}

qel::orgpane::dll_object& OrgpaneTest::plugin() {
    static auto* const made = dynamic_cast<qel::orgpane::dll_object*>(plugin_module::create());
    return *made;
}

qel::kx::statebank_wrapper& OrgpaneTest::data() {
    return *qel::orgpane::services().global_data;
}

void OrgpaneTest::SetUpTestSuite() {
    if (qel::orgpane::services().global_data) return;
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn(seed);
    ASSERT_TRUE(signed_in.signedIn);
    auto* window = make_main_window();
    ASSERT_NE(window->Create(nullptr, L"directory", 0, 0), nullptr);
    host().window = window;
    ASSERT_TRUE(plugin_window::register_in(plugin(), host(), *window));
    window->WindowImplBase::GetPaintManager().UpdateLayout();
    signed_in.bridge.unregist_at_exit([window] {
        plugin().on_unregist();
        plugin_module::destroy();
        window->Close();
    });
}

void OrgpaneTest::SetUp() {
    mark_ = signed_in().bridge.host().events().size();
    host().record.lines.clear();
}

bool OrgpaneTest::deliver(int32_t id, intptr_t wparam, intptr_t lparam) {
    return deliver_since(mark_, id, wparam, lparam);
}

bool OrgpaneTest::deliver_since(size_t from, int32_t id, intptr_t wparam, intptr_t lparam) {
    return bridge_test::deliver_recorded(signed_in().bridge.host(), from, mark_, id, wparam, lparam,
                                         [](int32_t type, int32_t event, intptr_t w, intptr_t l,
                                            qel::kx::event_param* param) {
                                             plugin().on_event(type, event, w, l, param);
                                         });
}

void OrgpaneTest::send(int32_t id, intptr_t wparam, intptr_t lparam, int32_t type) {
    EXPECT_EQ(plugin().on_event(type, id, wparam, lparam, nullptr), 0);
}

void OrgpaneTest::load_directory() {
    qel::orgpane::CTreeEnterpriseUI* tree = plugin().panel()->tree();
    ASSERT_NE(tree, nullptr);
    tree->GetEntLst();
    ASSERT_TRUE(deliver(qel::kx::events::EVT_GET_USER_ENTS_SUCCESS));
    // Every row asked for its data: each answer rebuilds the row from the cache. Answers to an
    // earlier test's requests may still come: each row takes one of its own enterprise.
    const size_t listed = mark_;
    for (const uint32_t id : row_ids()) {
        if (!deliver_since(listed, qel::kx::events::EVT_GET_ENT_FULL_SUCCESS, id)) {
            ADD_FAILURE() << "full data of " << id;
            return;
        }
    }
    EXPECT_TRUE(uitest::pump_until([&] {
        for (const uint32_t id : row_ids())
            if (tree->FindEnterprise(id)->load_state() != qel::orgpane::enterprise_node::state_loaded)
                return false;
        return true;
    }));
}

void OrgpaneTest::fail_load(uint32_t ent_id) {
    store().refuse("downloadEnterFileSearch", {500, "broken"});
    qel::orgpane::enterprise_node* row = plugin().panel()->tree()->FindEnterprise(ent_id);
    ASSERT_NE(row, nullptr);
    // A request of an earlier load still under way answers a new one for it (a success): the
    // row asks again until its own request is the one refused.
    bool refused = false;
    for (int attempt = 0; attempt < 5 && !refused; ++attempt) {
        host().record.lines.clear();
        const size_t from = signed_in().bridge.host().events().size();
        row->DonwloadEnterprise();
        ASSERT_TRUE(uitest::pump_until(
            [&] {
                const auto events = signed_in().bridge.host().events();
                for (size_t i = from; i < events.size(); ++i) {
                    if (events[i].wparam != static_cast<intptr_t>(ent_id)) continue;
                    if (events[i].id == qel::kx::events::EVT_GET_ENT_FULL_FAILED) refused = true;
                    if (events[i].id == qel::kx::events::EVT_GET_ENT_FULL_FAILED ||
                        events[i].id == qel::kx::events::EVT_GET_ENT_FULL_SUCCESS)
                        return true;
                }
                return false;
            },
            10000));
    }
    store().allow("downloadEnterFileSearch");
    ASSERT_TRUE(refused);
    ASSERT_TRUE(deliver(qel::kx::events::EVT_GET_ENT_FULL_FAILED, ent_id));
}

UiLib::CWindowWnd& OrgpaneTest::main_window() {
    return *host().window;
}

std::vector<uint32_t> OrgpaneTest::row_ids() {
    std::vector<uint32_t> found;
    qel::orgpane::CTreeEnterpriseUI* tree = plugin().panel()->tree();
    for (int i = 0; tree && i < tree->rows().top_count(); ++i) found.push_back(tree->rows().top(i)->ent_id);
    return found;
}

UiLib::CControlUI* OrgpaneTest::shown_control(int index) {
    qel::orgpane::CTreeEnterpriseUI* tree = plugin().panel()->tree();
    if (!tree || index < 0 || index >= tree->GetCount()) return nullptr;
    main_window().ShowWindow(true, false);
    tree->EnsureVisible(index);
    dynamic_cast<UiLib::WindowImplBase&>(main_window()).GetPaintManager().UpdateLayout();
    return tree->GetItemAt(index);
}

qel::orgpane::enterprise_row* OrgpaneTest::enterprise_control(uint32_t ent_id) {
    qel::orgpane::CTreeEnterpriseUI* tree = plugin().panel()->tree();
    qel::orgpane::enterprise_node* row = tree ? tree->FindEnterprise(ent_id) : nullptr;
    return row ? dynamic_cast<qel::orgpane::enterprise_row*>(shown_control(tree->rows().index_of(row->root())))
               : nullptr;
}

std::vector<std::string> OrgpaneTest::service_calls(const char* method) {
    std::vector<std::string> found;
    for (const auto& call : store().calls_of(method)) found.push_back(call.arguments);
    return found;
}

bool OrgpaneTest::admin(const std::function<void(EnterClient&)>& send) {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    EnterClient writer(std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(
        parlo::rpc::compact_protocol(buffer), "ZedorAveruvEnterService"));
    send(writer);
    const std::string reply =
        loopback_test::rpc_exchange(signed_in().bridge.rpc().port(),
                                    loopback_test::rpc_call_frame(buffer->getBufferAsString(), std::nullopt));
    return reply.size() > 4;
}

bool OrgpaneTest::wait_for_calls(const char* method, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
    while (store().calls_of(method).size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

}  // namespace org_test
