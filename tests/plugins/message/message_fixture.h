#pragma once

#include "plugin_window.h"

// The message plug-in registered once per program with the signed-in bridge fixture (real
// bridge, SDK and global data against the loopback service's seeded store), under a host that
// hands the tab's container to a stand-in main window, records what the plug-in posts, and
// answers the chat plug-in, the home view, popkit and the contacts plug-in with recorders.
// Events the bridge posts are handed to the plug-in by the test as the host's event thread would.
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include <peers/loopback/business_sessions.h>

#include "bridge_sign_in.h"
#include "fake_host.h"
#include "interface/statebank_wrapper.h"
#include "message/dll_object.h"
#include "message/tree_rows.h"
#include "plugin_stand_ins.h"
#include "uilib/types.h"

namespace qel::message {
class dlg_msg_contain;
class dlg_msg_main;
class dlg_msg_sub;
}  // namespace qel::message

namespace message_test {

using namespace people_test;

inline constexpr uint32_t kMe = bridge_test::kUserId;

// The notice group "oa" holds the demo's type "oa_approve" (session 7/5) and these.
struct notice_type {
    const char* code;
    const char* name;
    loopback::SessionRef session;
};
inline constexpr notice_type kExtraTypes[] = {
    {"oa_leave", "请假", {8, 5}}, {"oa_trip", "出差", {9, 5}}, {"oa_meet", "会议", {10, 5}}};
// A business type of no group: shown at the top level of the main list.
inline constexpr notice_type kTopLevelType{"hr_news", "公告", {11, 5}};
// A business type of no group whose icon the local service's file server holds.
inline constexpr notice_type kIconType{"it_news", "资讯", {18, 5}};

// Business types whose notices are events, each with an event template of its own code that
// reads the notice data's "nick" and "what": "friend", "group" and "enter" are shown at the top
// level, "vote" is another type of no group, "val_join" belongs to the group "validation" and
// "hr_event" to the group "hr".
struct event_type {
    const char* code;
    const char* name;
    const char* group;
    const char* event;
    loopback::SessionRef session;
};
inline constexpr event_type kEventTypes[] = {
    {"friend", "好友", "", "apply-friend", {12, 5}},     {"group", "群组", "", "apply-group", {13, 5}},
    {"enter", "企业", "", "apply-enter", {14, 5}},       {"vote", "投票", "", "dissolve-group", {15, 5}},
    {"val_join", "入群验证", "validation", "invite-group", {16, 5}},
    {"hr_event", "人事变动", "hr", "remove-group", {17, 5}}};

// The PNG the local service's file server keeps as kIconType's icon.
const std::string& type_icon();

// What the plug-in posted on the host bus: type, id, wparam and the texts of its two objects.
struct posted {
    int32_t type = 0;
    int32_t id = 0;
    intptr_t wparam = 0;
    std::wstring first, second;
};

class message_host : public fake_host {
public:
    explicit message_host(bridge_test::RecordingHost& bridge_host);
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* get_path(int32_t index) override;
    bool register_item(void* item, int32_t kind, intptr_t) override;

    struct tab_record {
        int32_t show_kind, page_kind;
        std::wstring caption, normal_image, selected_image, name, layout_file, module_id;
    };
    std::vector<tab_record> tabs;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> subscriptions;
    plugin_window::stand_in_main_window* window = nullptr;
    UiLib::HWND window_handle() const;
    void layout();
    // Posted events so far, and the ones of `id`.
    std::vector<posted> posts() const;
    std::vector<posted> posts(int32_t id) const;
    void clear_posts();

    call_record record;
    // The chat plug-in asked for its interfaces instead of the recorder, when set.
    qel::kx::idll* chat_plugin = nullptr;
    recording_chat chat{record};
    recording_home home{record};
    recording_cards cards{record};
    recording_people people{record};

private:
    bridge_test::RecordingHost& bridge_host_;
    answering_module chat_module_, home_module_, popkit_module_, people_module_;
    std::wstring data_folder_;
    mutable std::mutex lock_;
    std::vector<posted> posts_;
};

class MessageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static bridge_test::SignedInBridge& signed_in() { return bridge_test::SignedIn(); }
    static message_host& host();
    static qel::message::dll_object& plugin();
    static qel::kx::statebank_wrapper& data();
    static qel::message::dlg_msg_contain& container();
    static qel::message::dlg_msg_main& main_list();
    static qel::message::dlg_msg_sub& sub_list();
    static qel::message::imessage_interface& message();

    // The next event `id` the bridge posts after the test's mark (or after the last one handed
    // on), handed to the plug-in's on_event; false when none comes in time.
    bool deliver(int32_t id, intptr_t wparam = -1);
    // Hands the plug-in an event as the host's event thread would.
    void send(int32_t id, intptr_t wparam = 0, intptr_t lparam = 0, int32_t type = 0);
    // Runs the UI loop until the unread timer has counted; the totals announced meanwhile.
    std::vector<intptr_t> unread_totals();
    // "kind-sub-id" of the main list's rows in tree order.
    std::vector<std::wstring> row_keys() const;
    qel::message::tree_msg_item* row(int32_t kind, int32_t sub_kind, const std::wstring& id) const;
    // A row added to the main list as a pushed record would add it.
    qel::message::tree_msg_item* add_row(int32_t kind, int32_t sub_kind, const std::wstring& id, int64_t time,
                                         int32_t unread = 0);
    // Removes every row below "my device" (the list as a test found it is not restored).
    void clear_rows();
    // The session upkeep requests (ContactMaintain) the service received since the test began:
    // "id type option" each.
    std::vector<std::string> maintain_requests() const;
    bool wait_for_maintain(size_t count) const;
    // Checks that the service got no upkeep request so far: a row's removal from the menu, asked
    // now, goes out behind any earlier one on the same connection; once it has arrived it must be
    // the only one. The row is gone and the list's selection cleared afterwards.
    void expect_no_maintain_before_a_removal();
    // Notifications of the main list's tree as the toolkit sends them, from the row's control.
    void notify(qel::message::tree_msg_item* row, const wchar_t* type);
    // The control showing the row, scrolled into view and laid out; null when the row is not
    // in the list.
    static qel::message::msg_row_control* control_of(const qel::message::tree_msg_item* row);

    size_t mark_ = 0;
    size_t lc_mark_ = 0;
};

}  // namespace message_test
