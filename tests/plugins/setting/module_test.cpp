// Loading the settings plug-in: its interface object, a registration without the data store's
// hot keys, and how its on_event hands the host's events to the pages.
#include <winport/module.h>

#include "fake_host.h"
#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "setting_tree.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace {

namespace ev = qel::kx::events;

// A payload object that counts its releases.
class counted : public qel::kx::interface_base {
public:
    // The counter belongs to the test and must outlive the object. release() only counts and frees
    // nothing, so the test can still delete the object itself, and a second release would show up
    // as a number too high.
    explicit counted(int& released) : released_(released) {}
    void release() override { ++released_; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }

private:
    int& released_;
};

// A host whose data store answers nothing and that counts the subscriptions.
class counting_host : public fake_host {
public:
    // Answers true for each kind, so a failed registration cannot be blamed on a refused item.
    bool register_item(void*, int32_t kind, intptr_t) override {
        if (kind == qel::kx::register_event_subscription) ++subscriptions;
        return true;
    }
    int subscriptions = 0;
};

using SettingModule = SettingTree;

// The caller owns the returned reference and must release it. In a function that returns a value
// only EXPECT can be used, so a failed query gives null and the caller has to check for it.
qel::kx::idll* module_object(ferlo::dll_manager& manager) {
    void* found = nullptr;
    EXPECT_TRUE(manager.main().query_interface(&found, qel::kx::module_ids::setting));
    return static_cast<qel::kx::idll*>(found);
}

}  // namespace

// Loads the library by hand instead of through the fixture's host, so that the module meets a host
// without a data store.
TEST(SettingRegistration, WithoutTheDataStoresHotKeysRegistrationFailsAndSubscribesNothing) {
    std::string error;
    const std::wstring path = qel::kx::utility::utf8_to_wide(test_folders::dist("/bin/setting.dll"));
    winport::ModuleHandle library = winport::load_module(path, &error);
    ASSERT_NE(library, nullptr) << error;
    // Both functions live in the library, so they and the module object may be used only until
    // free_module at the end.
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
    auto destroy = reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library, "f_release_obj"));
    ASSERT_TRUE(create && destroy);
    qel::kx::idll* module = create(0);
    EXPECT_EQ(create(0), module) << "one module object, a reference added";
    EXPECT_EQ(std::wstring(module->name()), L"idll.setting.dll");
    EXPECT_EQ(std::wstring(module->file_name()), L"setting.dll");
    counting_host host;
    qel::kx::regist_info info;
    info.main = &host;
    qel::kx::regist_out out;
    EXPECT_FALSE(module->on_regist(&info, &out));
    EXPECT_EQ(host.subscriptions, 0);
    void* found = nullptr;
    // A failed on_regist does not take the interface back: the query still succeeds here, and
    // fails only once on_unregist has run.
    EXPECT_TRUE(module->query_interface(&found, L"setting_interface")) << "the interface is made first";
    EXPECT_FALSE(module->query_interface(&found, L"other"));
    EXPECT_EQ(module->on_message(0, 0, 0), -1);
    module->on_unregist();
    EXPECT_FALSE(module->query_interface(&found, L"setting_interface"));
    destroy(0, 0);
    EXPECT_TRUE(winport::free_module(library));
}

TEST_F(SettingModule, ASecondQueryAfterAReleaseAnswersTheSameObject) {
    qel::setting::setting_interface* first = &settings();
    // The first reference is given back before the second query, so equal pointers show that the
    // module keeps the object alive between users and does not make one per query.
    first->release();
    qel::setting::setting_interface* second = &settings();
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::wstring(second->name()), L"setting_interface");
    second->release();
}

TEST_F(SettingModule, OnEventQueuesHotKeyAnswersAndHandsTheRestOnAtOnceReleasingThePayload) {
    qel::kx::idll* module = module_object(*manager);
    ASSERT_NE(module, nullptr);
    // Set before the window opens: with a newer version known, the update page starts on tab 1,
    // the state from which the loop below watches for a change.
    data().common_data_mgr->set_latest_version(L"999.0.0.0");
    keys().set_hotkey_state(7, 1);  // offscreen the host's own registration was refused
    run_settings(5, [&](UiLib::WindowImplBase& window) {
        auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(part(window, L"tab_version"));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetCurSel(), 1);
        UiLib::CControlUI* conflict = part(window, L"conflict_open_main");
        struct Case {
            int32_t type, id;
            intptr_t wparam, lparam;
        };
        int released = 0, handed = 0;
        // The order matters. The hot-key case needs the label still hidden, and the first-notice
        // case lowers the version that the last case then reacts to.
        for (const Case& c :
             {Case{3, ev::EVT_HOTKEY_CHANGED, 7, 2}, Case{3, ev::EVT_MOBILE_BOUND, 0, 0},
              Case{3, ev::EVT_BIND_INFO_CHANGED, 0, 0}, Case{0, ev::EVT_NEW_VERSION_FIRST_NOTICE, 1, 0},
              Case{0, ev::EVT_NEW_VERSION_AVAILABLE, 1, 0}}) {
            qel::kx::event_param param;
            param.obj1 = new counted(released);
            param.obj2 = new counted(released);
            EXPECT_EQ(module->on_event(c.type, c.id, c.wparam, c.lparam, &param), 0);
            handed += 2;
            // Two payload objects go in with each call, so the count must be 2 after the first
            // case and 10 after the fifth. Nothing is pumped in between, so the release happens
            // inside on_event, even for the hot-key event whose handling is queued.
            EXPECT_EQ(released, handed) << c.id;
            delete param.obj1;
            delete param.obj2;
            if (c.id == ev::EVT_HOTKEY_CHANGED) {
                EXPECT_FALSE(conflict->IsVisible()) << "21136 waits in the module's queue";
                EXPECT_TRUE(uitest::pump_until([&] { return conflict->IsVisible(); }));
            }
            if (c.id == ev::EVT_NEW_VERSION_FIRST_NOTICE) {
                // Lowering the stored version does not move the tab by itself; it still reads 1
                // here. The page looks at the version again when the next event arrives, and then
                // goes to tab 0.
                data().common_data_mgr->set_latest_version(L"0");
                EXPECT_EQ(tabs->GetCurSel(), 1);
            }
        }
        EXPECT_EQ(tabs->GetCurSel(), 0) << "24299 reached the update page during the call";
        // The payload is optional: a null one must be accepted and still answer 0.
        EXPECT_EQ(module->on_event(3, ev::EVT_BIND_INFO_CHANGED, 0, 0, nullptr), 0) << "no payload";
        close_by_escape(window);
    });
    module->release();
}
