#pragma once

#include "plugin_window.h"

// The contacts plug-in registered once per program with the signed-in bridge fixture (real
// bridge, SDK and global data against the loopback service's seeded store, with its friend and
// group services), under a host that hands the panel to a stand-in main window and answers the
// chat plug-in, the home view and popkit with recorders. Events the bridge posts are handed to
// the plug-in by the test as the host's event thread would.
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <peers/loopback/group_store.h>

#include "bridge_sign_in.h"
#include "fake_host.h"
#include "interface/statebank_wrapper.h"
#include "peoplepane/dll_object.h"
#include "plugin_stand_ins.h"
#include "uilib/types.h"

namespace UiLib {
class CControlUI;
class CMenuWnd;
class CTreeViewUI;
}  // namespace UiLib

namespace people_test {

inline constexpr uint32_t kMe = bridge_test::kUserId;
// The signed-in account's friends at the service, in the order stored.
inline constexpr uint32_t kFriends[] = {10001, 10002, 10006, 10010};
// The demo group of five members (10001 to 10005).
inline constexpr uint32_t kDemoGroup = 80001;
// The account's own ordinary tribe; 80102 (inner, of 10001), 80103 (whole enterprise), 80104
// (department) and 80105 (several departments) have it as a member.
inline constexpr uint32_t kOwnTribe = 80101;

// The main window as the plug-in sees it: a window with the container "peoplepane".

// The host the plug-in registers with: the bridge fixture's host for the log, the bridge and the
// global data; the stand-ins for the other plug-ins; the records it was handed.
class people_host : public fake_host {
public:
    explicit people_host(bridge_test::RecordingHost& bridge_host);
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* get_path(int32_t index) override;
    bool register_item(void* item, int32_t kind, intptr_t) override;
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override;

    struct tab_record {
        int32_t show_kind, page_kind;
        std::wstring caption, normal_image, selected_image, name, layout_file, module_id;
    };
    std::vector<tab_record> tabs;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> subscriptions;
    plugin_window::stand_in_main_window* window = nullptr;
    // The stand-in main window's handle, and a new layout of its controls.
    UiLib::HWND window_handle() const;
    void layout();
    call_record record;
    recording_chat chat{record};
    recording_home home{record};
    recording_picker picker{record};
    recording_cards cards{record};

private:
    bridge_test::RecordingHost& bridge_host_;
    answering_module chat_module_, home_module_, popkit_module_;
    std::wstring data_folder_;
};

class PeoplepaneTest : public ::testing::Test {
public:
    // The plug-in's module object, for the host's look-ups.
    static qel::peoplepane::dll_object& plugin_object();
    // The loopback service's groups.
    static std::shared_ptr<loopback::GroupStore> group_store();

protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static bridge_test::SignedInBridge& signed_in() { return bridge_test::SignedIn(); }
    static loopback::ServiceStore& store() { return signed_in().bridge.store(); }
    static people_host& host();
    static qel::peoplepane::dll_object& plugin();
    static qel::kx::statebank_wrapper& data();
    static UiLib::CTreeViewUI* buddy_tree();
    static qel::peoplepane::ipeoplepane& people();

    // The next event `id` the bridge posts after the test's mark (or after the last one handed
    // on), handed to the plug-in's on_event; false when none comes in time.
    bool deliver(int32_t id, intptr_t wparam = -1);
    // The texts of the toasts over `window`.
    static std::vector<std::wstring> toasts(UiLib::HWND window);
    // Hands the plug-in an event as the host's event thread would.
    void send(int32_t id, intptr_t wparam = 0, intptr_t lparam = 0, int32_t type = 0);
    // Rebuilds the friends tree as the friend list's arrival does.
    void rebuild_tree();
    // The rows' ids in tree order ("" for customer service) and whether each is drawn grey.
    std::vector<std::wstring> row_ids();
    std::vector<bool> rows_grey();
    // The service's recorded calls of `method` since the case began (a program may run the
    // cases more than once).
    std::vector<std::string> service_calls(const char* method);
    // Waits for the service to have recorded `count` such calls of `method`.
    bool wait_for_calls(const char* method, size_t count);
    // The menu a right click on the drawn `row` opens, once shown.
    static UiLib::CMenuWnd* right_click(UiLib::CControlUI& row);
    // A click on the menu's element `name`; true once the menu closed after it (the next case
    // finds no menu of this one).
    static bool choose(UiLib::CMenuWnd& menu, const wchar_t* name);
    // The toolkit's diagnostics since the test began (unattended message boxes among them).
    std::vector<std::wstring> toolkit_lines();

    size_t mark_ = 0;
    size_t calls_mark_ = 0;  // the service's calls before the case
};

}  // namespace people_test
