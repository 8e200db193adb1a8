/*
 * Signs in one bridge over a seeded in-memory service, registers the contacts plug-in in a small
 * window, and gives the tests helpers to drive it and read it back. Bridge, host, plug-in and
 * window are made once per process and shared, so state left by one test is seen by the next. Each
 * test instead remembers how many events and service calls exist at its start and looks only
 * beyond those marks. Requests travel from the plug-in to the service, the answers are recorded by
 * the bridge's host, and deliver plays them to the plug-in.
 */
#include "people_fixture.h"

#include <chrono>
#include <peers/loopback/demo_seed.h>
#include <peers/loopback/friend_service.h>
#include <peers/loopback/friend_sync_store.h>
#include <peers/loopback/group_service.h>
#include <peers/loopback/stored_groups.h>
#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/log.h>
#include <uilib/menu.h>
#include <uilib/message_box.h>
#include <uilib/tree_view.h>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>

#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "peoplepane/dlg_buddy.h"
#include "peoplepane/dlg_impl.h"
#include "peoplepane/plugin_services.h"
#include "peoplepane/tree_rows.h"
#include "plugin_window.h"
#include "recorded_delivery.h"
#include "test_folders.h"

namespace people_test {

using namespace std::chrono_literals;
using plugin_module = qel::kx::single_module_object<qel::peoplepane::dll_object>;
namespace ids = qel::kx::module_ids;

namespace {

// The main window the plug-in is registered in: only the containers it fills.
plugin_window::stand_in_main_window* make_main_window() {
    return new plugin_window::stand_in_main_window(
        L"peoplepane_test_window",
        L"<Window size=\"300,640\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" "
        L"default=\"true\"/><Font id=\"1\" name=\"WenQuanYi Micro Hei\" size=\"16\" bold=\"true\"/>"
        L"<HorizontalLayout name=\"peoplepane\"/></Window>");
}

// Every toolkit line since the program began.
std::vector<std::wstring>& toolkit_log() {
    static std::vector<std::wstring> lines;
    return lines;
}

// The signed-in account's friends and own record, and the friend and group services over the
// seeded store.
void seed(bridge_test::BridgeFixture& bridge) {
    loopback::ServiceStore& store = bridge.store();
    ASSERT_EQ(loopback::seed_demo(store, loopback::random_secret).status, loopback::SeedResult::Status::seeded);
    const std::pair<uint32_t, const char*> friends[] = {
        {10001, "张伟"}, {10002, "王芳"}, {10006, "杨磊"}, {10010, "吴霞"}};
    for (const auto& [user, name] : friends) {
        loopback::friend_rpc::FriendInfo info;
        info.friendNumber = static_cast<int32_t>(user);
        info.nickName = name;
        // Each of these friends starts with a signature, 杨磊 for example with 签名杨磊, so a test that
        // needs a row without one has to clear it.
        info.__set_personalSignature(std::string("签名") + name);
        loopback::store_friend_of(store, kMe, info);
    }
    // The services want a shared_ptr, but the store belongs to the bridge. The empty deleter keeps
    // the last shared_ptr from deleting it; in return the bridge has to outlive the services.
    std::shared_ptr<loopback::ServiceStore> shared(&store, [](loopback::ServiceStore*) {});
    // The same object that group_store() hands out, so changes made there reach the running group
    // service.
    std::shared_ptr<loopback::GroupStore> groups = PeoplepaneTest::group_store();
    loopback::load_groups(store, *groups);
    // The signed-in account is a member of the demo group as well.
    loopback::group_rpc::GroupMember me;
    me.userMember = static_cast<int32_t>(kMe);
    me.__set_nickName("李雷");
    groups->put_members(static_cast<int32_t>(kDemoGroup), {me});
    // One more tribe of each type with the account as a member: its own ordinary tribe, an inner
    // tribe of 10001, an enterprise-wide and a department tribe, and a type the tree leaves out.
    namespace shared_rpc = ::pro::ferlo::cross::shared::service;
    struct extra_tribe {
        uint32_t id;
        const char* name;
        shared_rpc::GroupType::type type;
        uint32_t owner;
    };
    const extra_tribe extras[] = {
        {kOwnTribe, "我的小组", shared_rpc::GroupType::GROUP_TYPE_NORMAL, kMe},
        {80102, "产品内部群", shared_rpc::GroupType::GROUP_TYPE_INNER, 10001},
        {80103, "全员大群", shared_rpc::GroupType::GROUP_TYPE_ALL, 10001},
        {80104, "研发部群", shared_rpc::GroupType::GROUP_TYPE_DEPT, 10001},
        {80105, "多部门群", shared_rpc::GroupType::GROUP_TYPE_MDEPT, 10001},
    };
    for (const extra_tribe& tribe : extras) {
        loopback::group_rpc::GroupInfo card;
        card.groupNumber = static_cast<int32_t>(tribe.id);
        card.__set_name(tribe.name);
        card.__set_groupType(tribe.type);
        card.__set_userNumber(static_cast<int32_t>(tribe.owner));
        // Only the ordinary tribe goes without an enterprise id.
        if (tribe.type != shared_rpc::GroupType::GROUP_TYPE_NORMAL) card.__set_enterId(1001);
        // A copy for each tribe: the owner's identity set below must not carry over to the next
        // one, where the account is a plain member.
        loopback::group_rpc::GroupMember member = me;
        if (tribe.owner == kMe)
            member.__set_memberIdentity(shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER);
        groups->put_group(card, {member});
    }
    loopback::install_friend_service(bridge.rpc(), shared);
    loopback::install_group_service(bridge.rpc(), shared, groups);
}

}  // namespace

people_host::people_host(bridge_test::RecordingHost& bridge_host)
    : bridge_host_(bridge_host), data_folder_(test_folders::dist(L"/data/")) {
    chat_module_.interfaces[qel::talkpane::talkpane_interface::interface_name] = &chat;
    home_module_.interfaces[qel::homeview::ihomeview_interface::interface_name] = &home;
    popkit_module_.interfaces[qel::popkit::ichoose_user_panel::interface_name] = &picker;
    popkit_module_.interfaces[qel::popkit::dlg_info_card_interface::interface_name] = &cards;
    set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        if (module == ids::talkpane) return chat_module_.query_interface(out, name.c_str());
        if (module == ids::homeview) return home_module_.query_interface(out, name.c_str());
        if (module == ids::popkit) return popkit_module_.query_interface(out, name.c_str());
        // The plug-in is looked up at the moment of the query and not stored here, because the
        // host is made before the plug-in is registered with it.
        if (module == ids::peoplepane) return PeoplepaneTest::plugin_object().query_interface(out, name.c_str());
        return bridge_host_.query_interface_ex(out, module.c_str(), name.c_str());
    });
}

// Null until the suite's setup has assigned the window; callers have to check for it.
UiLib::HWND people_host::window_handle() const {
    return window ? window->GetHWND() : nullptr;
}

void people_host::layout() {
    if (window) window->WindowImplBase::GetPaintManager().UpdateLayout();
}

bool people_host::query_interface(void** out, const wchar_t* name) {
    return bridge_host_.query_interface(out, name);
}

// The pointer stays good after the call because the folder is a member of the host and not a
// temporary.
const wchar_t* people_host::get_path(int32_t index) {
    // Pictures the rows name come from the install tree.
    return index == qel::kx::path_data ? data_folder_.c_str() : bridge_host_.get_path(index);
}

int32_t people_host::get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    return bridge_host_.get_ui_config_int(section, key, fallback);
}

// Records what the plug-in registers and refuses kinds it does not know. A subscription is only
// noted, while a tab is also placed in the window.
bool people_host::register_item(void* item, int32_t kind, intptr_t) {
    if (!item) return false;
    if (kind == qel::kx::register_event_subscription) {
        const auto* record = static_cast<const qel::kx::event_subscription*>(item);
        // The ids are copied from the plug-in's array, so the list remains readable whatever
        // becomes of the record.
        subscriptions.push_back({record->event_type, std::vector<int32_t>(record->ids, record->ids + record->count)});
        return true;
    }
    if (kind != qel::kx::register_main_tab) return false;
    const auto* tab = static_cast<const qel::kx::main_tab_info*>(item);
    // Building a wstring from a null pointer is undefined, so a text that was left out is recorded
    // as empty.
    const auto text = [](const wchar_t* value) { return std::wstring(value ? value : L""); };
    // The tab is noted before the window is looked at, so it shows up in tabs even when the call
    // returns false.
    tabs.push_back({tab->show_kind, tab->page_kind, text(tab->caption), text(tab->normal_image),
                    text(tab->selected_image), text(tab->name), text(tab->layout_file), text(tab->module_id)});
    if (!window) return false;
    // True only if the window took the page.
    return window->AddVirtualWindow(tab->name, static_cast<UiLib::IVirtualWindow*>(tab->window)) != nullptr;
}

// Made on the first call, which comes from seed during the sign-in, and shared from then on.
std::shared_ptr<loopback::GroupStore> PeoplepaneTest::group_store() {
    static const auto groups = std::make_shared<loopback::GroupStore>();
    return groups;
}

people_host& PeoplepaneTest::host() {
    // Held by a pointer that is never deleted, so no destructor runs at exit while the bridge or
    // the plug-in might still use the host.
    static people_host* const made = new people_host(signed_in().bridge.host());
    return *made;
}

qel::peoplepane::dll_object& PeoplepaneTest::plugin_object() {
    return plugin();
}

// The module object is created on the first call and the pointer is kept. The exit hook destroys
// the object without clearing that pointer, so nothing may call this afterwards.
qel::peoplepane::dll_object& PeoplepaneTest::plugin() {
    static auto* const made = dynamic_cast<qel::peoplepane::dll_object*>(plugin_module::create());
    return *made;
}

// Usable only once the plug-in is registered: before that the global data is null, which
// SetUpTestSuite uses as its sign that nothing has been set up.
qel::kx::statebank_wrapper& PeoplepaneTest::data() {
    return *qel::peoplepane::services().global_data;
}

qel::peoplepane::ipeoplepane& PeoplepaneTest::people() {
    void* found = nullptr;
    EXPECT_TRUE(plugin().query_interface(&found, L"ipeoplepane"));
    return *static_cast<qel::peoplepane::ipeoplepane*>(found);
}

// Null while the panel or its friends page does not exist, so a caller can loop over no tree at
// all.
UiLib::CTreeViewUI* PeoplepaneTest::buddy_tree() {
    auto* panel = plugin().panel();
    return panel && panel->buddy_page() ? panel->buddy_page()->tree() : nullptr;
}

void PeoplepaneTest::SetUpTestSuite() {
    // The shared objects outlive a suite, so a second pass through this function in the same
    // process must not build them again.
    if (qel::peoplepane::services().global_data) return;
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::SetLogSink([](const std::wstring& line) { toolkit_log().push_back(line); });
    // Skins and language files are looked up in these folders, so both are set before the first
    // window is created.
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn(seed);
    ASSERT_TRUE(signed_in.signedIn);
    auto* window = make_main_window();
    ASSERT_NE(window->Create(nullptr, L"contacts", 0, 0), nullptr);
    // The host needs the window before the registration below, because register_item puts the
    // tab's page into it and answers false without one.
    host().window = window;
    ASSERT_TRUE(plugin_window::register_in(plugin(), host(), *window));
    window->WindowImplBase::GetPaintManager().UpdateLayout();
    data().user_mgr->lock();
    // The tests expect this name in the picker's line and at the front of a new tribe's name. The
    // record is changed under its lock because it is shared with the bridge.
    data().user_mgr->user->nickname->assign(L"李雷");
    data().user_mgr->unlock();
    // The order matters at exit: the plug-in unregisters, then its object is destroyed, and only
    // then is the window that holds its page closed. The log sink goes last, so lines written
    // during the closing still have somewhere to go.
    signed_in.bridge.unregist_at_exit([window] {
        plugin().on_unregist();
        plugin_module::destroy();
        window->Close();
        UiLib::SetLogSink({});
    });
}

// Events and calls are marked rather than erased, since they belong to the shared bridge and
// store, while the host's record and the toolkit log are simply emptied. The unattended answer is
// set again for each test, so one that changes it does not affect the next.
void PeoplepaneTest::SetUp() {
    mark_ = signed_in().bridge.host().events().size();
    calls_mark_ = store().calls().size();
    host().record.lines.clear();
    toolkit_log().clear();
    UiLib::MessageBoxW::SetUnattendedAnswer(5);
}

// Takes the events the bridge's host has recorded since the mark and passes them to the plug-in's
// on_event, on behalf of the main program. Tests call it after a request and assert the result
// before they look at what the answer changed.
bool PeoplepaneTest::deliver(int32_t id, intptr_t wparam) {
    return bridge_test::deliver_recorded(signed_in().bridge.host(), mark_, mark_, id, wparam, -1,
                                         [](int32_t type, int32_t event, intptr_t w, intptr_t l,
                                            qel::kx::event_param* param) {
                                             plugin().on_event(type, event, w, l, param);
                                         });
}

// Hands one event straight to the plug-in without the bridge, so its effect is there on return. No
// parameter object is passed, and the plug-in is expected to answer 0.
void PeoplepaneTest::send(int32_t id, intptr_t wparam, intptr_t lparam, int32_t type) {
    EXPECT_EQ(plugin().on_event(type, id, wparam, lparam, nullptr), 0);
}

void PeoplepaneTest::rebuild_tree() {
    send(qel::kx::events::EVT_GET_FRIENDS_SUCCESS);
}

// Gives one entry per tree item, with "?" for a row of another type or without a tag, so that a
// position in the result is also the position in the tree.
std::vector<std::wstring> PeoplepaneTest::row_ids() {
    std::vector<std::wstring> found;
    UiLib::CTreeViewUI* tree = buddy_tree();
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        auto* row = dynamic_cast<qel::peoplepane::tree_buddy_item*>(tree->GetItemAt(i));
        found.push_back(row && row->tag() ? row->tag()->id : L"?");
    }
    return found;
}

// Reads the greyness from the picture's image description and not from drawn pixels, so no layout
// or grab is needed. Rows without a face count as not grey.
std::vector<bool> PeoplepaneTest::rows_grey() {
    std::vector<bool> found;
    UiLib::CTreeViewUI* tree = buddy_tree();
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        auto* row = dynamic_cast<qel::peoplepane::tree_buddy_item*>(tree->GetItemAt(i));
        UiLib::CControlUI* picture = row ? row->find_control(L"btnUserPic") : nullptr;
        found.push_back(picture && std::wstring(static_cast<const wchar_t*>(picture->GetBkImage())).find(L"gray='true'") != std::wstring::npos);
    }
    return found;
}

std::vector<std::wstring> PeoplepaneTest::toasts(UiLib::HWND window) {
    std::vector<std::wstring> texts;
    for (UiLib::HWND handle : UiLib::FindWindows(L"ToastWnd")) {
        auto* toast = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(handle));
        // Toasts of other windows may be open at the same time; only those owned by the given
        // window are counted.
        if (!toast || toast->GetOwner() != window) continue;
        UiLib::CControlUI* label = toast->GetPaintManager().GetRoot();
        texts.push_back(label ? label->GetText().GetData() : L"");
    }
    return texts;
}

// Returns the arguments of this test's calls to one method in the order recorded, for example
// "groupNumber=80001,reqUserNumber=10004".
std::vector<std::string> PeoplepaneTest::service_calls(const char* method) {
    const std::vector<loopback::StoredCall> calls = store().calls();
    std::vector<std::string> found;
    for (size_t i = calls_mark_; i < calls.size(); ++i)
        if (calls[i].method == method) found.push_back(calls[i].arguments);
    return found;
}

// Polls until at least the given number of calls has been recorded, or the time limit passes. It
// sleeps without pumping messages, so it suits requests that are already on their way and not work
// that still needs the window's message loop.
bool PeoplepaneTest::wait_for_calls(const char* method, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
    while (service_calls(method).size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

UiLib::CMenuWnd* PeoplepaneTest::right_click(UiLib::CControlUI& row) {
    UiLib::CPaintManagerUI* manager = row.GetManager();
    // The click is aimed at the middle of the row, so the rows must have their final places before
    // the position is read.
    manager->UpdateLayout();
    const UiLib::RECT at = row.GetPos();
    auto* window = UiLib::CWindowWnd::FromHandle(manager->GetPaintWindow());
    uitest::right_click_at(*window, UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    UiLib::CMenuWnd* menu = nullptr;
    // The menu appears as a window of its own while messages are pumped. If none comes up before
    // the pumping ends, the result is null, which callers have to check.
    uitest::pump_until([&] {
        const std::vector<UiLib::HWND> shown = UiLib::FindWindows(L"MenuWnd");
        menu = shown.empty() ? nullptr : dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(shown.front()));
        return menu != nullptr;
    });
    return menu;
}

bool PeoplepaneTest::choose(UiLib::CMenuWnd& menu, const wchar_t* name) {
    UiLib::CPaintManagerUI& manager = menu.GetPaintManager();
    manager.UpdateLayout();
    UiLib::CControlUI* element = manager.FindControl(name);
    if (!element) return false;
    const UiLib::RECT at = element->GetPos();
    // The handle is copied first because choosing an entry closes the menu: the wait below must
    // not touch the menu object, and neither may the caller after a true result.
    const UiLib::HWND handle = menu.GetHWND();
    return uitest::click_at(menu, UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}) &&
           uitest::pump_until([handle] { return !UiLib::IsWindow(handle); });
}

std::vector<std::wstring> PeoplepaneTest::toolkit_lines() {
    return toolkit_log();
}

}  // namespace people_test
