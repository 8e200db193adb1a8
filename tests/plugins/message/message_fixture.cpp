/*
 * Brings up one signed-in message plug-in per process, drives it for the test cases and reads back
 * what it told others. The suite setup seeds a local service and stores the recent sessions before
 * it registers the plug-in, because the list loads them then. The host answers interface queries
 * from the test's own modules or the bridge, and records tabs, subscriptions and posts. Cases
 * share the rows, the selection and the service's growing records, so SetUp notes where those
 * records stand, and a case that needs an empty list clears the rows itself.
 */
#include "message_fixture.h"

#include <chrono>
#include <filesystem>
#include <peers/loopback/avatar_painter.h>
#include <peers/loopback/demo_seed.h>
#include <peers/loopback/file_server.h>
#include <peers/loopback/group_service.h>
#include <peers/loopback/group_store.h>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/notification_service.h>
#include <peers/loopback/stored_groups.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/tree_view.h>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>

#include "hang_guard.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "message/dlg_msg_contain.h"
#include "message/dlg_msg_main.h"
#include "message/dlg_msg_sub.h"
#include "message/main_list_updates.h"
#include "message/plugin_services.h"
#include "plugin_window.h"
#include "recorded_delivery.h"
#include "test_folders.h"

namespace message_test {

using namespace std::chrono_literals;
using plugin_module = qel::kx::single_module_object<qel::message::dll_object>;
namespace ids = qel::kx::module_ids;

namespace {

// The main window the plug-in is registered in: only the containers it fills.
plugin_window::stand_in_main_window* make_main_window() {
    // The inner container is called "message" because register_item adds the tab's window under
    // the tab's name, and the two have to match. The default font is one with Chinese characters,
    // which the rows' texts need.
    return new plugin_window::stand_in_main_window(
        L"message_test_window",
        L"<Window size=\"300,640\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" "
        L"default=\"true\"/><VerticalLayout name=\"tab_layout\"><HorizontalLayout name=\"message\"/>"
        L"</VerticalLayout></Window>");
}

// The local service's HTTP side and file server, which hand out the notice-type icon; it stops
// with the fixture.
struct icon_service {
    // The members are built before this body runs, so the file server is attached before the peer
    // starts to answer. files takes peer in its constructor, so peer has to stay declared first.
    icon_service() { EXPECT_NE(peer.start(), 0); }
    peers::loopback::http_peer peer;
    peers::loopback::file_server files{peer};
};

void store_icon_type(bridge_test::BridgeFixture& bridge) {
    // Kept on the heap until the bridge ends, since the icon's address is stored in the type and
    // may be fetched at any time during the cases.
    auto* service = new icon_service;
    bridge.at_exit([service] { delete service; });
    // The picture is stored first, because its address is made from the md5 that put returns.
    const std::string md5 = service->files.store().put("it_news.png", type_icon());
    loopback::notification_rpc::BizType type;
    type.typeCode = kIconType.code;
    type.typeName = kIconType.name;
    type.typeImgUrl = service->files.picture_url(md5, "png");
    type.version = 1;
    type.id = static_cast<int32_t>(kIconType.session.id);
    type.roleType = static_cast<int16_t>(kIconType.session.type);
    loopback::store_biz_type(bridge.store(), type);
}

void store_event_types(loopback::ServiceStore& store) {
    // The groups are stored before the types below, which refer to them by code.
    for (const auto& [code, name] : {std::pair{"validation", "验证消息"}, std::pair{"hr", "人事"}}) {
        loopback::notification_rpc::BizGroup group;
        group.groupCode = code;
        group.groupName = name;
        group.version = 1;
        loopback::store_biz_group(store, group);
    }
    for (const event_type& each : kEventTypes) {
        loopback::notification_rpc::BizType type;
        type.typeCode = each.code;
        type.bizGroupCode = each.group;
        type.typeName = each.name;
        type.version = 1;
        type.id = static_cast<int32_t>(each.session.id);
        type.roleType = static_cast<int16_t>(each.session.type);
        loopback::store_biz_type(store, type);
        // The template is tied to its type by the shared code, so both are filled from the same
        // entry.
        loopback::notification_rpc::EventTemplate event;
        event.bizTypeCode = each.code;
        event.eventName = each.name;
        event.eventCode = each.event;
        // The setter also marks the field as present. After a plain assignment Thrift would leave
        // an optional field out when it writes the record.
        event.__set_contentFormat(R"(<root><user userNumber="{{userNumber}}">{{nick}}</user><text>{{what}}</text></root>)");
        event.version = 1;
        loopback::store_event_template(store, event);
    }
}

// The demo enterprise with its conversations and notices; the signed-in account is a member of
// the demo team's tribe, whose group service answers.
void seed(bridge_test::BridgeFixture& bridge) {
    loopback::ServiceStore& store = bridge.store();
    ASSERT_EQ(loopback::seed_demo(store, loopback::random_secret).status, loopback::SeedResult::Status::seeded);
    // The group service wants a shared pointer, but the store belongs to the bridge. The empty
    // deleter keeps the last copy from destroying it, so the store has to outlive the service.
    std::shared_ptr<loopback::ServiceStore> shared(&store, [](loopback::ServiceStore*) {});
    // Static, so the groups stay alive for the whole process.
    static const auto groups = std::make_shared<loopback::GroupStore>();
    loopback::load_groups(store, *groups);
    loopback::group_rpc::GroupMember me;
    me.userMember = static_cast<int32_t>(kMe);
    me.__set_nickName("李雷");
    groups->put_members(80001, {me});
    loopback::install_group_service(bridge.rpc(), shared, groups);
    // Three more business types of the demo's notice group and one of no group, each with its own
    // session.
    for (const notice_type& extra : {kExtraTypes[0], kExtraTypes[1], kExtraTypes[2], kTopLevelType}) {
        loopback::notification_rpc::BizType type;
        type.typeCode = extra.code;
        // The type of no group gets an empty group code and the other three get "oa", the group
        // whose sub list the tests open. The codes are compared as text through std::string.
        type.bizGroupCode = std::string(extra.code) == kTopLevelType.code ? "" : "oa";
        type.typeName = extra.name;
        type.version = 1;
        type.id = static_cast<int32_t>(extra.session.id);
        type.roleType = static_cast<int16_t>(extra.session.type);
        loopback::store_biz_type(store, type);
    }
    store_icon_type(bridge);
    store_event_types(store);
}

// The account's recent sessions as the chat plug-in leaves them: the demo team's tribe and a
// chat with 10002, the tribe newer; written through and read back before the list loads them.
void store_recent_sessions(qel::kx::statebank_wrapper& data, bridge_test::RecordingHost& bridge_host) {
    // Microseconds, the unit of the session times. The offsets below are minutes multiplied by
    // 60000000.
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    data.recent_chat_mgr->load(100);
    // 84 minutes old, against 58 for the tribe below, so the tribe has to come first in the loaded
    // list.
    data.recent_chat_mgr->update_session(L"10002", L"10001", L"谢谢！", 0, 0, now - 84 * 60000000LL, 0, 0, 0);
    data.recent_chat_mgr->update_session(L"80001", L"10003", L"收到。", 0, 1, now - 58 * 60000000LL, 0, 0, 0);
    void* found = nullptr;
    ASSERT_TRUE(bridge_host.query_interface_ex(&found, ids::recstore, qel::kx::recstore_names::irecent_chat_op));
    auto* store = static_cast<qel::data::irecent_chat_op*>(found);
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
    int rows = 0;
    // The rows may reach the store some time after update_session returns, so it is read every 5
    // ms until both are there or the deadline passes. Each table that is read is released in its
    // own round.
    while (rows < 2 && std::chrono::steady_clock::now() < deadline) {
        isqlite3_table* table = nullptr;
        if (store->get(&table) && table) {
            rows = table->row_count();
            table->release();
        }
        if (rows < 2) std::this_thread::sleep_for(5ms);
    }
    // Released before the assertion, which leaves the function when it fails and would skip the
    // release.
    store->release();
    ASSERT_EQ(rows, 2);
}

}  // namespace

message_host::message_host(bridge_test::RecordingHost& bridge_host)
    : bridge_host_(bridge_host), data_folder_(test_folders::dist(L"/data/")) {
    chat_module_.interfaces[qel::talkpane::talkpane_interface::interface_name] = &chat;
    home_module_.interfaces[qel::homeview::ihomeview_interface::interface_name] = &home;
    popkit_module_.interfaces[qel::popkit::dlg_info_card_interface::interface_name] = &cards;
    people_module_.interfaces[qel::peoplepane::ipeoplepane::interface_name] = &people;
    // Chat queries go to the real chat plug-in once a test has set chat_plugin, and to the
    // recording object until then. A module not named here is looked up in the bridge.
    set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        if (module == ids::talkpane)
            return chat_plugin ? chat_plugin->query_interface(out, name.c_str())
                               : chat_module_.query_interface(out, name.c_str());
        if (module == ids::homeview) return home_module_.query_interface(out, name.c_str());
        if (module == ids::popkit) return popkit_module_.query_interface(out, name.c_str());
        if (module == ids::peoplepane) return people_module_.query_interface(out, name.c_str());
        return bridge_host_.query_interface_ex(out, module.c_str(), name.c_str());
    });
    // The host is the receiver of a posted event, so it has to release the payload. The two texts
    // are copied out first, because they belong to that payload; an event without one is recorded
    // with empty texts.
    set_event_sink([this](int32_t type, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param* param) {
        posted seen{type, id, wparam, {}, {}};
        if (param) {
            if (auto* text = dynamic_cast<qel::kx::istr*>(param->obj1)) seen.first = qel::kx::istr_text(text);
            if (auto* text = dynamic_cast<qel::kx::istr*>(param->obj2)) seen.second = qel::kx::istr_text(text);
            qel::kx::release_payload(param);
        }
        // Posts may come from other threads than the one reading them, so each access to posts_
        // takes the lock.
        std::lock_guard hold(lock_);
        posts_.push_back(seen);
    });
}

UiLib::HWND message_host::window_handle() const {
    return window ? window->GetHWND() : nullptr;
}

void message_host::layout() {
    if (window) window->WindowImplBase::GetPaintManager().UpdateLayout();
}

// Returns a copy made under the lock, so the caller can go through it while further events arrive.
std::vector<posted> message_host::posts() const {
    std::lock_guard hold(lock_);
    return posts_;
}

std::vector<posted> message_host::posts(int32_t id) const {
    std::vector<posted> found;
    for (const posted& seen : posts())
        if (seen.id == id) found.push_back(seen);
    return found;
}

void message_host::clear_posts() {
    std::lock_guard hold(lock_);
    posts_.clear();
}

bool message_host::query_interface(void** out, const wchar_t* name) {
    return bridge_host_.query_interface(out, name);
}

// The data folder is the installed one instead of the bridge's, so pictures are found where the
// tests expect them. The pointer refers to a member string and is valid as long as the host.
const wchar_t* message_host::get_path(int32_t index) {
    return index == qel::kx::path_data ? data_folder_.c_str() : bridge_host_.get_path(index);
}

// Keeps a copy of what the plug-in registers. A null item or an unknown kind is refused, and a tab
// is refused while there is no window, though it has been recorded by then.
bool message_host::register_item(void* item, int32_t kind, intptr_t) {
    if (!item) return false;
    if (kind == qel::kx::register_event_subscription) {
        const auto* record = static_cast<const qel::kx::event_subscription*>(item);
        // The ids are copied out of the record, so the comparison in a later test does not depend
        // on the plug-in's array.
        subscriptions.push_back({record->event_type, std::vector<int32_t>(record->ids, record->ids + record->count)});
        return true;
    }
    if (kind != qel::kx::register_main_tab) return false;
    const auto* tab = static_cast<const qel::kx::main_tab_info*>(item);
    // A null text becomes an empty one, since a std::wstring must not be built from a null
    // pointer.
    const auto text = [](const wchar_t* value) { return std::wstring(value ? value : L""); };
    tabs.push_back({tab->show_kind, tab->page_kind, text(tab->caption), text(tab->normal_image),
                    text(tab->selected_image), text(tab->name), text(tab->layout_file), text(tab->module_id)});
    if (!window) return false;
    return window->AddVirtualWindow(tab->name, static_cast<UiLib::IVirtualWindow*>(tab->window)) != nullptr;
}

message_host& MessageTest::host() {
    // Made on first use, after the sign-in it needs, and never deleted, so it still exists when
    // the plug-in is unregistered at the end.
    static message_host* const made = new message_host(signed_in().bridge.host());
    return *made;
}

qel::message::dll_object& MessageTest::plugin() {
    // The first call creates the module object and later calls reuse the pointer. The exit hook
    // destroys the object, so nothing may use this after the hook.
    static auto* const made = dynamic_cast<qel::message::dll_object*>(plugin_module::create());
    return *made;
}

qel::kx::statebank_wrapper& MessageTest::data() {
    // Valid only once the plug-in is registered, which is why SetUpTestSuite tests the pointer
    // itself instead of calling this.
    return *qel::message::services().global_data;
}

qel::message::dlg_msg_contain& MessageTest::container() {
    return *plugin().container();
}

qel::message::dlg_msg_main& MessageTest::main_list() {
    return *container().main_list();
}

qel::message::dlg_msg_sub& MessageTest::sub_list() {
    return *container().sub_list();
}

const std::string& type_icon() {
    // Drawn once, so the bytes handed to the file server and those a test compares are the same.
    static const std::string drawn = peers::loopback::avatar_painter().png(kIconType.name, kIconType.session.id);
    return drawn;
}

qel::message::imessage_interface& MessageTest::message() {
    void* found = nullptr;
    EXPECT_TRUE(plugin().query_interface(&found, L"imessage_interface"));
    return *static_cast<qel::message::imessage_interface*>(found);
}

void MessageTest::SetUpTestSuite() {
    // A suite derived from this fixture, such as LongList, runs this function again. Global data
    // that is already there means the process is set up, and a second registration would spoil the
    // recorded counts.
    if (qel::message::services().global_data) return;
    UiLib::Dispatcher::GetMainThreadId();
    // The skin and language folders are set before the window is created and before the plug-in is
    // registered with its layout file.
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn(seed);
    ASSERT_TRUE(signed_in.signedIn);
    // Notice-type icons come over HTTP.
    ASSERT_NE(signed_in.bridge.host().load_dist_module("httpwrap.dll", ids::httpwrap), nullptr);
    // A binding of its own, because the plug-in's global data does not exist until the
    // registration below, and the sessions must be stored before it.
    qel::kx::statebank_wrapper recent_binding;
    ASSERT_TRUE(recent_binding.init(&signed_in.bridge.host()));
    store_recent_sessions(recent_binding, signed_in.bridge.host());
    // The tribes' default picture of the install tree, in the fixture's data folder where the
    // global data looks for it.
    const std::filesystem::path tribe_icons =
        std::filesystem::path(signed_in.bridge.host().get_path(qel::kx::path_data)) / "icon/session/tribe";
    std::filesystem::create_directories(tribe_icons);
    // Without overwrite_existing, copy would throw on a file that is already in the folder.
    std::filesystem::copy(test_folders::dist("/data/icon/session/tribe"), tribe_icons,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    auto* window = make_main_window();
    ASSERT_NE(window->Create(nullptr, L"message", 0, 0), nullptr);
    // Set before the registration, since register_item refuses a tab as long as the host has no
    // window.
    host().window = window;
    ASSERT_TRUE(plugin_window::register_in(plugin(), host(), *window));
    window->WindowImplBase::GetPaintManager().UpdateLayout();
    // The order matters: the plug-in unregisters while its module and window still exist, then the
    // module is destroyed, and the window that held its tab closes last.
    signed_in.bridge.unregist_at_exit([window] {
        plugin().on_unregist();
        plugin_module::destroy();
        window->Close();
    });
}

void MessageTest::SetUp() {
    // The bridge's events and the service's records grow over the whole process. The two marks are
    // the positions where this case begins, so earlier entries are passed over.
    mark_ = signed_in().bridge.host().events().size();
    lc_mark_ = signed_in().lc.records().size();
    host().record.lines.clear();
    host().clear_posts();
    // A message box answers itself with this value, so a case that brings one up does not wait for
    // a user.
    UiLib::MessageBoxW::SetUnattendedAnswer(5);
}

// Takes the event from those the bridge's host recorded, using the position noted in SetUp, and
// passes it to on_event. A test thus decides when the plug-in sees a service event, and has to
// assert the result to know that it came.
bool MessageTest::deliver(int32_t id, intptr_t wparam) {
    return bridge_test::deliver_recorded(signed_in().bridge.host(), mark_, mark_, id, wparam, -1,
                                         [](int32_t type, int32_t event, intptr_t w, intptr_t l,
                                            qel::kx::event_param* param) {
                                             plugin().on_event(type, event, w, l, param);
                                         });
}

// Calls the handler directly, with no recorded event and no payload, for events that a test makes
// up itself.
void MessageTest::send(int32_t id, intptr_t wparam, intptr_t lparam, int32_t type) {
    EXPECT_EQ(plugin().on_event(type, id, wparam, lparam, nullptr), 0);
}

// Gives every total posted since SetUp or the last clear_posts, oldest first. Reading does not
// remove them, so a second call returns the earlier ones again.
std::vector<intptr_t> MessageTest::unread_totals() {
    // The count's timer, when set, runs now; then what it posted.
    if (UiLib::CTreeViewUI* tree = main_list().tree())
        uitest::fire_timer(*tree, qel::message::dlg_msg_main::unread_timer_id);
    EXPECT_TRUE(uitest::pump_posted());
    std::vector<intptr_t> totals;
    for (const posted& seen : host().posts(qel::kx::events::EVT_NOTICE_UNREAD_TOTAL)) totals.push_back(seen.wparam);
    return totals;
}

// The keys follow the drawn order, beginning with "my device". An index without a row gives "?",
// which keeps the positions of the others right.
std::vector<std::wstring> MessageTest::row_keys() const {
    std::vector<std::wstring> keys;
    UiLib::CTreeViewUI* tree = main_list().tree();
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        const qel::message::tree_msg_item* row = main_list().row_at(i);
        keys.push_back(row ? qel::message::createSessionKey(row->kind(), row->sub_kind(), row->id().c_str()) : L"?");
    }
    return keys;
}

qel::message::tree_msg_item* MessageTest::row(int32_t kind, int32_t sub_kind, const std::wstring& id) const {
    return main_list().row_of(kind, sub_kind, id);
}

// Brings a row in the way a pushed message does, with the id as its name. The result is null if
// the list has no such row afterwards.
qel::message::tree_msg_item* MessageTest::add_row(int32_t kind, int32_t sub_kind, const std::wstring& id,
                                                  int64_t time, int32_t unread) {
    qel::message::main_list_updates updates(main_list());
    qel::message::msg_item_info info;
    info.id = info.name = id;
    info.kind = kind;
    info.sub_kind = sub_kind;
    // The kind is tested first, so the sub-kind decides only between a tribe and a user, for rows
    // that are neither group nor type.
    info.category = kind == qel::message::kind_group ? qel::message::category_group
                    : kind == qel::message::kind_type ? qel::message::category_notice
                    : sub_kind == qel::message::sub_tribe ? qel::message::category_tribe
                                                          : qel::message::category_user;
    info.last_text = L"text of " + id;
    info.time = time;
    info.unread = unread;
    updates.push_msg(info);
    // Sorted at once, so a test can rely on the index of the row it gets back.
    main_list().sort_rows();
    return row(kind, sub_kind, id);
}

void MessageTest::clear_rows() {
    // The front is read anew each time, because the removal changes the list. The time 0 takes a
    // row of any age, and the flag true leaves the service out of it. "My device" is not among
    // rows() and stays.
    while (!main_list().rows().empty()) {
        qel::message::tree_msg_item* first = main_list().rows().front();
        main_list().del_recent_item(first->id(), first->kind(), first->sub_kind(), true, 0);
    }
}

std::vector<std::string> MessageTest::maintain_requests() const {
    std::vector<std::string> found;
    // A copy, so records that arrive during the loop do not disturb it.
    const auto records = signed_in().lc.records();
    for (size_t i = lc_mark_; i < records.size(); ++i) {
        const loopback::LcRecord& record = records[i];
        // Only what the service received counts, and a message that does not parse is passed over.
        // Each request becomes "session type option", for example "10002 1 4".
        if (record.direction != loopback::LcRecord::Direction::received ||
            record.command != proto::CID_ContactMaintain)
            continue;
        proto::ContactMaintain asked;
        if (!asked.ParseFromString(record.message)) continue;
        found.push_back(std::to_string(asked.session_id()) + " " + std::to_string(asked.session_type()) + " " +
                        std::to_string(static_cast<int>(asked.option())));
    }
    return found;
}

// That nothing was sent cannot be waited for. So a row of its own is removed, which does send a
// request, and when that one has arrived it must be the only one since SetUp. Anything sent
// earlier in the case would stand before it.
void MessageTest::expect_no_maintain_before_a_removal() {
    const std::wstring sentinel = L"99901";
    // The time 1 makes this the oldest row, so it does not displace the rows of the case.
    qel::message::tree_msg_item* removed = add_row(0, 0, sentinel, 1);
    ASSERT_NE(removed, nullptr);
    main_list().tree()->SelectItem(main_list().index_of(removed));
    main_list().OnMenuItemClick(L"remove_msg");
    main_list().tree()->SelectItem(-1);
    ASSERT_TRUE(wait_for_maintain(1));
    EXPECT_EQ(maintain_requests(), std::vector<std::string>{"99901 1 4"});
}

bool MessageTest::wait_for_maintain(size_t count) const {
    // Pumps while it waits, so work the plug-in has queued can run. It gives up after 10000 ms
    // with false, and more requests than asked for also end the wait.
    return uitest::pump_until([&] { return maintain_requests().size() >= count; }, 10000);
}

void MessageTest::notify(qel::message::tree_msg_item* target, const wchar_t* type) {
    qel::message::msg_row_control* control = control_of(target);
    ASSERT_NE(control, nullptr);
    // Sent through the list's own paint manager with the row's control as sender, so it takes the
    // path of a user's click. The control must exist, which control_of sees to by scrolling to the
    // row.
    main_list().GetPaintManager()->SendNotify(control, type);
}

// A row may have a control only while it is in view, so the list scrolls to it and is laid out
// before the control is read. A row that is not in the drawn list gives null. Controls are handed
// on to other rows, so the pointer should not be kept across scrolling or changes.
qel::message::msg_row_control* MessageTest::control_of(const qel::message::tree_msg_item* row) {
    const int index = main_list().index_of(row);
    if (index < 0) return nullptr;
    main_list().tree()->EnsureVisible(index);
    host().layout();
    return dynamic_cast<qel::message::msg_row_control*>(main_list().tree()->GetItemAt(index));
}

}  // namespace message_test
