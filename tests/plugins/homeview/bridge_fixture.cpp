#include "bridge_fixture.h"

#include <peers/loopback/demo_seed.h>
#include <peers/loopback/group_service.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uitest/ui_driver.h>

#include "homeview/dlg_impl.h"
#include "homeview/plugin_services.h"
#include "interface/event_param.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "plugin_window.h"
#include "test_folders.h"

namespace {

using plugin_module = qel::kx::single_module_object<qel::homeview::dll_object>;

// What lives for the whole program: the host, the window, the stand-ins' modules and the group
// service's stores.
struct program_parts {
    explicit program_parts(bridge_test::RecordingHost& bridge) : host(bridge) {}
    bridge_home_host host;
    std::unique_ptr<main_window_stand_in> window;
    answering_module browser_module, callpad_module, popkit_module;
    std::shared_ptr<loopback::ServiceStore> group_calls = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups = std::make_shared<loopback::GroupStore>();
    qel::homeview::dll_object* plugin = nullptr;
};

// Null until the first suite's set-up gets past the sign-in, which also makes it the mark for
// "already built". The object is not deleted, so the host and the modules stay valid for whoever
// still points to them.
program_parts* parts = nullptr;

// Registered after the bridge fixture's own end, so it runs before it: the plug-in leaves while
// the bridge and the global data still exist.
class unregister_after_tests : public ::testing::Environment {
public:
    // GoogleTest ends its environments in the reverse order of their registration. Within this one
    // the plug-in goes before the window, because its controls are hosted there.
    void TearDown() override {
        if (!parts) return;
        parts->plugin->on_unregist();
        plugin_module::destroy();
        // A test may have closed the window already; only a living one is closed.
        if (UiLib::IsWindow(parts->window->GetHWND())) parts->window->Close();
        // The window object is freed below, so its handle must be gone first.
        EXPECT_TRUE(uitest::pump_until([] { return !UiLib::IsWindow(parts->window->GetHWND()); }));
        parts->window.reset();
    }
};

}  // namespace

bool bridge_home_host::query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) {
    if (!out || !module_id || !name) return false;
    if (const auto found = modules.find(module_id); found != modules.end())
        return found->second->query_interface(out, name);
    return bridge_.query_interface_ex(out, module_id, name);
}

bool bridge_home_host::register_item(void* item, int32_t kind, intptr_t extra) {
    if (kind == qel::kx::register_main_tab && item) return take(item);
    return bridge_.register_item(item, kind, extra);
}

void HomeBridgeTest::SetUpTestSuite() {
    if (parts) return;  // once per program, for every suite
    UiLib::Dispatcher::GetMainThreadId();
    // The demo enterprise, its groups and its business-notice type are the service's.
    bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn([](bridge_test::BridgeFixture& bridge) {
        ASSERT_EQ(loopback::seed_demo(bridge.store(), loopback::random_secret).status,
                  loopback::SeedResult::Status::seeded);
    });
    // A failed sign-in leaves `parts` null, so `SetUp` then fails each test instead of using
    // missing parts.
    ASSERT_TRUE(signed_in.signedIn);
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    parts = new program_parts(signed_in.bridge.host());
    // The service works on the same two stores that `groups()` and `group_calls()` return, so a
    // test can prepare data there and read the calls back.
    loopback::install_group_service(signed_in.bridge.rpc(), parts->group_calls, parts->groups);
    // The map holds plain pointers to members of `parts`. The modules stay registered for the
    // whole program, and only their interfaces change from test to test.
    parts->host.modules[qel::kx::module_ids::browser] = &parts->browser_module;
    parts->host.modules[qel::kx::module_ids::callpad] = &parts->callpad_module;
    parts->host.modules[qel::kx::module_ids::popkit] = &parts->popkit_module;
    parts->window = std::make_unique<main_window_stand_in>();
    parts->window->open();
    parts->host.window = parts->window.get();
    parts->plugin = dynamic_cast<qel::homeview::dll_object*>(plugin_module::create());
    ASSERT_NE(parts->plugin, nullptr);
    ASSERT_TRUE(plugin_window::register_in(*parts->plugin, parts->host, *parts->window));
    ::testing::AddGlobalTestEnvironment(new unregister_after_tests);
}

void HomeBridgeTest::SetUp() {
    ASSERT_NE(parts, nullptr);
    browser_.record = callpad_.record = picker_.record = &record_;
    parts->browser_module.interfaces[qel::browser::browser_interface::interface_name] = &browser_;
    parts->callpad_module.interfaces[qel::callpad::icallpad::interface_name] = &callpad_;
    parts->popkit_module.interfaces[qel::popkit::ichoose_user_panel::interface_name] = &picker_;
    // An event left by an earlier test could otherwise satisfy the wait in `route`.
    bridge().bridge.host().clear_events();
    // The group service's record of calls is the suite's: each test counts only its own.
    group_calls().clear();
}

void HomeBridgeTest::TearDown() {
    // The stand-ins are the test's: no later test reaches them.
    for (answering_module* module : {&parts->browser_module, &parts->callpad_module, &parts->popkit_module})
        module->interfaces.clear();
    // The plug-in outlives the test, so it is put back on its initial page for the next one.
    home().show_page(L"", qel::homeview::page_initial);
}

qel::kx::statebank_wrapper& HomeBridgeTest::data() {
    return *qel::homeview::services().global_data;
}

qel::homeview::ihomeview_interface& HomeBridgeTest::home() {
    void* found = nullptr;
    parts->plugin->query_interface(&found, L"ihomeview_interface");
    return *static_cast<qel::homeview::ihomeview_interface*>(found);
}

main_window_stand_in& HomeBridgeTest::window() {
    return *parts->window;
}

qel::homeview::dll_object& HomeBridgeTest::plugin() {
    return *parts->plugin;
}

loopback::GroupStore& HomeBridgeTest::groups() {
    return *parts->groups;
}

loopback::ServiceStore& HomeBridgeTest::group_calls() {
    return *parts->group_calls;
}

::testing::AssertionResult HomeBridgeTest::route(int32_t type, int32_t id,
                                                 const std::function<bool(const bridge_test::HostEvent&)>& match) {
    // An event that doesn't come gives a failed result with its id, and nothing is handed to the
    // plug-in.
    const auto event = bridge().bridge.host().wait_for_event(id, match);
    if (!event) return ::testing::AssertionFailure() << "no event " << id;
    qel::kx::event_param param;
    // `get()` only borrows: the recorded event keeps its own references, which is why the plug-in
    // needs the extra ones taken below.
    param.obj1 = event->obj1.get();
    param.obj2 = event->obj2.get();
    param.data = event->data;
    param.shared1 = event->shared1;
    param.shared2 = event->shared2;
    // The plug-in releases the objects it is handed, as every subscriber does.
    if (param.obj1) param.obj1->add_ref();
    if (param.obj2) param.obj2->add_ref();
    parts->plugin->on_event(type, id, event->wparam, event->lparam, &param);
    return ::testing::AssertionSuccess();
}
