#pragma once

#include "plugin_window.h"

// The directory plug-in registered once per program with the signed-in bridge fixture (real
// bridge, SDK and global data) against the loopback service's seeded store, with enterprises of
// the test's own beside the demo one, under a host that hands the panel to a stand-in main window
// and answers the home view, the chat plug-in and popkit with recorders.
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <rpc/EnterService.h>
#include <string>
#include <vector>

#include "bridge_sign_in.h"
#include "fake_host.h"
#include "interface/statebank_wrapper.h"
#include "orgpane/dll_object.h"
#include "plugin_stand_ins.h"
#include "uilib/types.h"

namespace UiLib {
class CControlUI;
class CWindowWnd;
}  // namespace UiLib

namespace qel::orgpane {
class enterprise_row;
}

namespace org_test {

using people_test::call_record;
inline constexpr uint32_t kMe = bridge_test::kUserId;
inline constexpr uint32_t kDemoEnt = 1001;
// The account's enterprises: the demo one (joined at 50) and A (100), B (300, the master), C (200),
// D (100, listed after A) and E (400, no name).
inline constexpr uint32_t kEntA = 2001, kEntB = 2002, kEntC = 2003, kEntD = 2004, kEntE = 2005;
// Below the demo enterprise's research department "1": 平台组, and below it 基础架构组.
inline constexpr const char* kPlatformDept = "11";
inline constexpr const char* kInfraDept = "111";

class org_host : public fake_host {
public:
    explicit org_host(bridge_test::RecordingHost& bridge_host);
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* get_path(int32_t index) override;
    bool register_item(void* item, int32_t kind, intptr_t) override;
    // How often a module asked for the interface `name` (of any module); UI thread.
    int asks_for(const std::wstring& name) const;

    struct tab_record {
        int32_t show_kind, page_kind;
        std::wstring caption, name, layout_file, module_id;
    };
    std::vector<tab_record> tabs;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> subscriptions;
    plugin_window::stand_in_main_window* window = nullptr;
    call_record record;
    people_test::recording_chat chat{record};
    people_test::recording_home home{record};
    people_test::recording_cards cards{record};
    people_test::recording_people people{record};

private:
    bridge_test::RecordingHost& bridge_host_;
    people_test::answering_module chat_module_, home_module_, popkit_module_, people_module_;
    std::wstring data_folder_;
    std::map<std::wstring, int> asks_;
};

class OrgpaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static bridge_test::SignedInBridge& signed_in() { return bridge_test::SignedIn(); }
    static loopback::ServiceStore& store() { return signed_in().bridge.store(); }
    static org_host& host();
    static qel::orgpane::dll_object& plugin();
    static qel::kx::statebank_wrapper& data();

    // The next event `id` (of that wparam and lparam, unless -1) the bridge posts after the test's
    // mark, handed to the plug-in; the mark moves past it.
    bool deliver(int32_t id, intptr_t wparam = -1, intptr_t lparam = -1);
    // The same looked for from the event at `from` on, for an answer that may overtake the event
    // delivered before it; the mark never moves back.
    bool deliver_since(size_t from, int32_t id, intptr_t wparam = -1, intptr_t lparam = -1);
    void send(int32_t id, intptr_t wparam = 0, intptr_t lparam = 0, int32_t type = 0);
    // Fetches the list and hands on its answer and every enterprise's full data.
    void load_directory();
    // The enterprise's row asks for its data while the service refuses it, and gets the refusal;
    // the record then holds what the last request showed.
    void fail_load(uint32_t ent_id);
    // The stand-in main window the panel is shown in.
    static UiLib::CWindowWnd& main_window();
    // The enterprise rows' ids in tree order.
    std::vector<uint32_t> row_ids();
    // The control that shows row `index` of the tree, scrolled into view and laid out (null: no
    // such row): the tree makes controls only for the rows in its view.
    static UiLib::CControlUI* shown_control(int index);
    static qel::orgpane::enterprise_row* enterprise_control(uint32_t ent_id);
    std::vector<std::string> service_calls(const char* method);
    bool wait_for_calls(const char* method, size_t count);
    // A change made at the service as the enterprise's administrator makes it: one plain call of
    // the enterprise service written by the generated client; true once the service answered.
    using EnterClient = ::pro::ferlo::vod::cross::client::enter::service::EnterServiceClient;
    static bool admin(const std::function<void(EnterClient&)>& send);

    size_t mark_ = 0;
};

}  // namespace org_test
