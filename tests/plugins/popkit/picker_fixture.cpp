/*
 * Seeds a loopback service store, signs in through the bridge, waits for its answers and then
 * fills popkit's process-wide services, so that pickers under test read real global data. The
 * costly part is done once in SetUpTestSuite; each test only clears the recorders and gets a fresh
 * window object. The host, the recorders, the global data and the stores are function-local
 * statics, so what one test caches or configures is still there for the next. Bridge events are
 * recorded first, and deliver passes a chosen one on to popkit's event centre. The tree helpers
 * walk live controls and therefore see only rows that have been laid out.
 */
#include "picker_fixture.h"

#include <chrono>
#include <peers/loopback/demo_seed.h>
#include <peers/loopback/enter_directory.h>
#include <thread>
#include <uilib/combo.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include <map>
#include <peers/loopback/user_account_service.h>
#include <winport/module.h>

#include "hang_guard.h"
#include "interface/container_impl.h"
#include "interface/module_exports.h"
#include "temp_folder.h"
#include "interface/module_ids.h"
#include "interface/pub/iiment.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/iimuser.h"
#include "popkit/choose_rows.h"
#include "popkit/department_tree.h"
#include "popkit/plugin_services.h"
#include "test_folders.h"

namespace popkit_test {

namespace {

using namespace std::chrono_literals;
namespace enter_rpc = loopback::enter_rpc;

// Writes one department row of enterprise kOwnEnt. The seed passes "0" as parent for the top
// departments and a department's id for a sub-department.
void add_department(loopback::ServiceStore& store, const char* id, const char* name, const char* parent,
                    int order) {
    enter_rpc::DepartmentInfo row;
    row.deptId = id;
    // The generated __set_ functions also mark an optional Thrift field as present; a plain
    // assignment to such a field would leave it out when the row is serialised.
    row.__set_deptName(name);
    row.__set_parentId(parent);
    row.__set_sortNo(order);
    loopback::store_department(store, static_cast<int32_t>(kOwnEnt), row);
}

// Stores the member's card once, then one membership for each department named, so 10002 with
// {"A", "A1"} gives one card and two memberships.
void add_member(loopback::ServiceStore& store, int32_t user, const char* name,
                std::vector<const char*> departs, const char* email = nullptr) {
    enter_rpc::EnterUserInfo card;
    card.enterId = static_cast<int32_t>(kOwnEnt);
    card.userNumber = user;
    card.__set_realName(name);
    // Without an address the field stays unset, which is not the same as an empty address, and no
    // string is built from a null pointer.
    if (email) card.__set_email(email);
    loopback::store_member_card(store, card);
    int order = 0;
    for (const char* depart : departs) {
        enter_rpc::DeptMemberInfo membership;
        membership.enterId = static_cast<int32_t>(kOwnEnt);
        membership.deptId = depart;
        membership.__set_userNumber(user);
        // The number counts along this member's own department list, not along the department: in
        // A1, 10002 gets 2 (its second department) while 10004 gets 1.
        membership.__set_sortNo(++order);
        loopback::store_membership(store, membership);
    }
}

// The demo enterprise, and our own beside it, both the signed-in account's.
void seed(bridge_test::BridgeFixture& bridge) {
    loopback::ServiceStore& store = bridge.store();
    ASSERT_EQ(loopback::seed_demo(store, loopback::random_secret).status,
              loopback::SeedResult::Status::seeded);
    enter_rpc::EnterInfo own;
    own.enterId = static_cast<int32_t>(kOwnEnt);
    own.__set_enterName("示例贸易有限公司");
    own.__set_joinTime(5);
    loopback::store_enterprise(store, own);
    // B is stored before A although its sort number is higher. A tree in storage order would show
    // B, A; one that follows sortNo shows A, B.
    add_department(store, "B", "市场二部", "0", 2);
    add_department(store, "A", "研发二部", "0", 1);
    add_department(store, "A1", "前端组", "A", 1);
    add_member(store, 10002, "王芳", {"A", "A1"});
    add_member(store, 10003, "李娜", {"B"});
    add_member(store, 10004, "刘洋", {"A1"}, "liu.yang.front.end.team.lead@example.com");
    loopback::store_user_enters(store, static_cast<int32_t>(bridge_test::kUserId),
                                {static_cast<int32_t>(kDemoEnt), static_cast<int32_t>(kOwnEnt)},
                                static_cast<int32_t>(kDemoEnt), 1);
}

// Waits until an event `id` stands at index `from` or later. `from` is the number of events
// counted before the request was made: with 5 recorded, the search starts at index 5, so an older
// event of the same id is not taken for the answer. A negative `wparam` accepts any value. A
// timeout gives false and leaves the failing to the caller.
bool event_after(bridge_test::BridgeFixture& bridge, size_t from, int32_t id, intptr_t wparam = -1) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
    do {
        // The copy holds still while it is searched; events recorded meanwhile are seen on the
        // next turn.
        const auto events = bridge.host().events();
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].id == id && (wparam < 0 || events[i].wparam == wparam)) return true;
        // Sleeping runs no posted work, so this wait suits events recorded by another thread.
        // deliver pumps the main thread's queue instead.
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// popkit's host: paths of its own (a visualize folder), the other modules by its finder.
class popkit_test_host : public fake_host {
public:
    // The pointer leads into the stored string: it holds until that index gets another folder.
    // Adding other indexes does not move it, since map nodes stay in place. An index never set
    // gives null.
    const wchar_t* get_path(int32_t index) override {
        const auto found = paths.find(index);
        return found == paths.end() ? nullptr : found->second.c_str();
    }
    // Section and key are joined with "/", the same form set_ui_config takes as its `section_key`;
    // a pair that was never set gives the caller's fallback.
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override {
        const auto found = ui_config.find(std::wstring(section) + L"/" + key);
        return found == ui_config.end() ? fallback : found->second;
    }
    std::map<int32_t, std::wstring> paths;
    std::map<std::wstring, int32_t> ui_config;
};

// The services keep this object's address for the rest of the process, so it must be one static
// object and not a member of a test.
popkit_test_host& popkit_host() {
    static popkit_test_host host;
    return host;
}

// Read during the one-time work of SetUpTestSuite, both for the user service and for the choice of
// finder. Setting it after that work is done changes nothing.
bool& real_facades() {
    static bool real = false;
    return real;
}

// Shared by the installed user account service and the tests, which look up in it what the service
// was asked.
std::shared_ptr<loopback::ServiceStore>& user_calls() {
    static auto store = std::make_shared<loopback::ServiceStore>();
    return store;
}

// Loads a module of the install tree as the host does and adds it to the bridge's host.
void load_beside_bridge(bridge_test::RecordingHost& host, const char* file, const wchar_t* id) {
    std::string error;
    void* library = winport::load_module(widen(std::string(test_folders::dist("/bin/")) + file), &error);
    ASSERT_NE(library, nullptr) << error;
    // A missing export leaves `create` null, which turns into a null module and fails the check
    // below instead of being called.
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
    qel::kx::idll* module = create ? create(0) : nullptr;
    ASSERT_NE(module, nullptr);
    qel::kx::regist_info info;
    // The module registers with the bridge's host, so it finds the bridge and the other modules
    // there, not at popkit's own host.
    info.main = &host;
    qel::kx::regist_out out;
    ASSERT_TRUE(module->on_regist(&info, &out));
    // Added only once registration has succeeded. The library handle is not kept, as the code must
    // stay mapped while the host holds the module.
    host.add_module(id, module);
}

}  // namespace

// The close is posted and not made here, so the work this guard stands in returns first. The
// handle is captured by value because the guard itself is gone when the posted closure runs.
close_when_left::~close_when_left() {
    UiLib::Dispatcher::Post([window = window_] {
        // The window may have been closed in the meantime, by the work itself for example; then
        // nothing is sent.
        if (UiLib::IsWindow(window)) UiLib::PostMessage(window, UiLib::WM_CLOSE, 0, 0);
    });
}

qel::kx::statebank_wrapper& PickerTest::global_data() {
    static qel::kx::statebank_wrapper data;
    return data;
}

// The finder hands out this object's address as IImUser, so each test sees the same recorder and
// SetUp has to empty its list.
binding_recorder& PickerTest::bindings() {
    static binding_recorder recorder;
    return recorder;
}

// Reached as IImGroup only through the recorder finder; with the real facades its list stays
// empty.
group_recorder& PickerTest::group_requests() {
    static group_recorder recorder;
    return recorder;
}

// Builds a group from records made by the statebank module and gives it to the tribe manager. The
// global data must be initialised already. The manager outlives the test, so the test should take
// the group out again with remove_tribe. Members get only their user id here; roles and names are
// filled in later through find_member.
void PickerTest::cache_group(uint32_t id, const std::vector<uint32_t>& members, bool complete) {
    bridge_test::BridgeFixture& bridge = bridge_test::SignedIn().bridge;
    void* made = nullptr;
    ASSERT_TRUE(bridge.host().query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
    auto* group = static_cast<qel::glb::itribe_info*>(made);
    group->tribe_id = id;
    group->tribe_name->assign(L"测试群");
    group->tribe_type = 0;
    for (uint32_t member : members) {
        void* record = nullptr;
        ASSERT_TRUE(
            bridge.host().query_interface_ex(&record, qel::kx::module_ids::statebank, L"itribe_member_info"));
        auto* member_record = static_cast<qel::glb::itribe_member_info*>(record);
        member_record->user_id = member;
        group->add_member_info(member, member_record, nullptr, true);
        // Drops the reference the query returned. The group holds the record from here on, and
        // find_member still reaches it.
        member_record->release();
    }
    // Set before the group is handed over, so the manager never holds it without this mark.
    group->set_full_flag(complete ? 1 : 0);
    // The manager takes over the record's reference.
    ASSERT_TRUE(global_data().tribe_mgr->add_tribe(group, true));
}

void PickerTest::use_real_facades() {
    real_facades() = true;
}

loopback::ServiceStore& PickerTest::user_service_calls() {
    return *user_calls();
}

// The order matters: sign-in, then the enterprise answers, then the global data, then friends and
// chats put into its managers, and last the services popkit reads.
void PickerTest::SetUpTestSuite() {
    // GoogleTest calls this for each suite that uses the fixture, but the work is done once. The
    // pointer is set near the end, so a run stopped by a failed check leaves it null and the next
    // suite tries again.
    if (qel::popkit::services().global_data) return;
    UiLib::Dispatcher::GetMainThreadId();
    bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn([](bridge_test::BridgeFixture& bridge) {
        seed(bridge);
        if (real_facades())
            loopback::install_user_account_service(bridge.rpc(), user_calls(), std::make_shared<loopback::SignInDesk>(),
                                                   std::make_shared<loopback::RegistrationDesk>());
    });
    ASSERT_TRUE(signed_in.signedIn);
    bridge_test::BridgeFixture& bridge = signed_in.bridge;
    auto* ent = bridge.facade<qel::pub::IImEnt>(L"IImEnt");
    ASSERT_NE(ent, nullptr);
    // Counted before the request goes out: counting afterwards could skip an answer that came
    // quickly.
    size_t before = bridge.host().events().size();
    ASSERT_NE(ent->GetUserEnters(true), 0u);
    ASSERT_TRUE(event_after(bridge, before, 24181));
    for (const uint32_t id : {kDemoEnt, kOwnEnt}) {
        before = bridge.host().events().size();
        ASSERT_NE(ent->GetEnterFull(id, 0), 0u);
        // The event's wparam must be the enterprise asked for, so while waiting for 1002 a late
        // answer for 1001 does not count.
        ASSERT_TRUE(event_after(bridge, before, 24368, id));
    }
    // The friend and chat managers used below are reached through the initialised global data, so
    // this has to come first.
    ASSERT_TRUE(global_data().init(&bridge.host()));
    // The fixture's service has no friend service: the friends go in as the bridge's friend
    // handler stores them.
    for (const auto& [user, name] : {std::pair{10002u, L"王芳"}, std::pair{10006u, L"杨磊"}}) {
        qel::glb::iuser_info* record = nullptr;
        ASSERT_TRUE(global_data().root->create_user_info(&record));
        record->user_id = user;
        record->nickname->assign(name);
        global_data().buddy_mgr->AddFriend(user, record);
        // AddFriend has the record by now; this returns the reference that create_user_info gave.
        record->release();
    }
    ASSERT_EQ(global_data().buddy_mgr->get_friend_count(), 2u);
    // One-to-one chats with 10002 and 10005, and a group chat the recent tree leaves out.
    global_data().recent_chat_mgr->update_session(L"10005", L"10005", L"", 0, 0, 2, 0, 0, 0);
    global_data().recent_chat_mgr->update_session(L"10002", L"10002", L"", 0, 0, 3, 0, 0, 0);
    global_data().recent_chat_mgr->update_session(L"80001", L"10002", L"", 1, 0, 4, 0, 0, 0);

    if (real_facades()) {
        for (auto [file, id] : {std::pair{"httpwrap.dll", qel::kx::module_ids::httpwrap},
                                std::pair{"filexfer.dll", qel::kx::module_ids::filexfer}})
            load_beside_bridge(bridge.host(), file, id);
        // Each lookup is passed on to the bridge's host, which also knows the two modules loaded
        // just above.
        popkit_host().set_finder([](void** out, const std::wstring& module_id, const std::wstring& name) {
            return bridge_test::SignedIn().bridge.host().query_interface_ex(out, module_id.c_str(), name.c_str());
        });
        // The facades the module object keeps, as its registration fills them.
        qel::popkit::services().user = bridge.facade<qel::pub::IImUser>(L"IImUser");
        qel::popkit::services().ent = bridge.facade<qel::pub::IImEnt>(L"IImEnt");
        qel::popkit::services().group = bridge.facade<qel::pub::IImGroup>(L"IImGroup");
    } else {
    // Answers by module and name: statebank and two bridge interfaces come from the bridge's host,
    // the user and group facades are the recorders, and everything else is refused.
    popkit_host().set_finder([](void** out, const std::wstring& module_id, const std::wstring& name) {
        // The global data's local search and the bridge's search facades are the real ones.
        if (module_id == qel::kx::module_ids::statebank ||
            (module_id == qel::kx::module_ids::svcbridge && (name == L"IImSearchEngine" || name == L"IImIm")))
            return bridge_test::SignedIn().bridge.host().query_interface_ex(out, module_id.c_str(), name.c_str());
        if (module_id != qel::kx::module_ids::svcbridge) return false;
        // The casts matter: the caller reads the void pointer back as the interface, whose address
        // inside the recorder need not be the recorder's own.
        if (name == L"IImUser") {
            *out = static_cast<qel::pub::IImUser*>(&bindings());
        } else if (name == L"IImGroup") {
            *out = static_cast<qel::pub::IImGroup*>(&group_requests());
        } else {
            // IImEnt, for example, ends here when the recorders are in use; `out` is left
            // untouched.
            return false;
        }
        return true;
    });
    }
    // (the facades, when real, were set above)
    qel::popkit::services().host = &popkit_host();
    // Also the mark tested at the top of this function, so it is set only after all the checks
    // have passed.
    qel::popkit::services().global_data = &global_data();
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
}

// The value stays for later tests, as the host is shared; a second call for the same index
// replaces the folder.
void PickerTest::set_path(int32_t index, std::wstring folder) {
    popkit_host().paths[index] = std::move(folder);
}

void PickerTest::set_ui_config(const std::wstring& section_key, int32_t value) {
    popkit_host().ui_config[section_key] = value;
}

// Taken before an action, the count serves as `after` for deliver.
size_t PickerTest::events_of(int32_t id) {
    return bridge_test::SignedIn().bridge.host().events(id).size();
}

// With `after` at 2 this waits for a third event `id` and sends the one at index 2, the first new
// one, even if more have arrived by then.
void PickerTest::deliver(int32_t id, size_t after) {
    bridge_test::RecordingHost& host = bridge_test::SignedIn().bridge.host();
    ASSERT_TRUE(uitest::pump_until([&] { return host.events(id).size() > after; })) << "no event " << id;
    const bridge_test::HostEvent event_copy = host.events(id)[after];
    const bridge_test::HostEvent* event = &event_copy;
    // Lives in this frame only, so a handler may read it during SendEvent but must not keep its
    // address.
    qel::kx::event_param param;
    param.shared1 = event->shared1;
    param.shared2 = event->shared2;
    qel::popkit::module_event_center().SendEvent(static_cast<UiLib::UINT>(id), static_cast<UiLib::WPARAM>(event->wparam),
                                                 static_cast<UiLib::LPARAM>(event->lparam), &param);
}

// The window is only constructed here; its native window comes with open or with a test's own
// Create call.
void PickerTest::SetUp() {
    bindings().asked.clear();
    group_requests().asked.clear();
    window = std::make_unique<picker_window>();
}

void PickerTest::TearDown() {
    // A test may never have created the window or may have closed it itself, hence the handle
    // check. The close is sent, not posted, so it is handled before the object is destroyed.
    if (window && window->GetHWND()) window->SendMessage(UiLib::WM_CLOSE);
    window.reset();
}

// Returns the skin as XML text instead of a file name. The layout's name must stay "picker", since
// open attaches the page under that name.
UiLib::CDuiString picker_window::GetSkinFile() {
    return L"<Window size=\"640,460\">"
           L"<Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
           L"<HorizontalLayout name=\"picker\"/></Window>";
}

void picker_window::open(qel::popkit::ChooseUserDlgBase& picker) {
    ASSERT_NE(Create(nullptr, L"picker", 0, 0), nullptr);
    ResizeClient(640, 460);
    ASSERT_NE(AddVirtualWindow(L"picker", &picker), nullptr);
    // Gives the controls their positions and the visible rows their controls before the test looks
    // at them.
    m_PaintManager.UpdateLayout();
}

void PickerTest::open(qel::popkit::ChooseUserDlgBase& picker) {
    window->open(picker);
}

// Walks the controls with an explicit stack, so the children of a container come out last first:
// front() need not be the topmost row on screen. One person can have several rows, in a
// department, among the friends and in the recent chats.
std::vector<qel::popkit::CTreeNodeExUI*> PickerTest::rows_of(const std::wstring& key, int32_t type,
                                                             UiLib::CControlUI* root) {
    std::vector<qel::popkit::CTreeNodeExUI*> rows;
    std::vector<UiLib::CControlUI*> pending{root ? root : window->manager().GetRoot()};
    while (!pending.empty()) {
        UiLib::CControlUI* control = pending.back();
        pending.pop_back();
        if (auto* row = dynamic_cast<qel::popkit::CTreeNodeExUI*>(control)) {
            const auto& data = row->get_item_data();
            // Rows without a user, such as headings, are passed over. The type is compared too,
            // because the same number can name a user or a group.
            if (data && data->user && data->user->value == key && data->user->type == type)
                rows.push_back(row);
        }
        // Not an else branch: a row is itself a container, and its child controls are searched as
        // well.
        if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control)) {
            for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
        }
    }
    return rows;
}

// Does nothing in a window without the enterprise controls; the combo box may be missing. If no
// page holds `id`, the source is still switched but the page stays as it was.
void PickerTest::show_department_page(UiLib::CPaintManagerUI& manager, const std::wstring& id, uint32_t ent) {
    auto* source = dynamic_cast<UiLib::COptionUI*>(manager.FindControl(L"opt_ent"));
    auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(manager.FindControl(L"ent_tab_tree"));
    auto* combo = dynamic_cast<UiLib::CComboUI*>(manager.FindControl(L"combo_ent"));
    if (!source || !pages) return;
    source->Selected(true);
    for (int page = 0; page < pages->GetCount(); ++page) {
        auto* tree = dynamic_cast<qel::popkit::CTreeViewExUI*>(pages->GetItemAt(page));
        qel::popkit::department_tree* rows = tree ? tree->rows() : nullptr;
        // With `ent` 0 the first page holding the id wins; a nonzero `ent` settles it when two
        // enterprises use the same department id.
        if (!rows || rows->index_of(id) < 0 || (ent != 0 && rows->ent_id() != ent)) continue;
        // Combo entries and tree pages are matched by index, so both are moved to the same one.
        if (combo && page < combo->GetCount()) combo->SelectItem(page);
        pages->SelectItem(page);
        break;
    }
    manager.UpdateLayout();
}

void PickerTest::expand_department(UiLib::CPaintManagerUI& manager, const std::wstring& id) {
    show_department_page(manager, id, 0);
    std::vector<UiLib::CControlUI*> pending{manager.GetRoot()};
    // Rows are gathered first and opened afterwards, because opening one changes the tree that is
    // being walked.
    std::vector<qel::popkit::choose_dep_item*> found;
    while (!pending.empty()) {
        UiLib::CControlUI* control = pending.back();
        pending.pop_back();
        auto* row = dynamic_cast<qel::popkit::choose_dep_item*>(control);
        if (row && row->depart_id() == id) found.push_back(row);
        if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
            for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
    }
    for (qel::popkit::choose_dep_item* row : found) row->GetTreeView()->SetItemExpand(true, row);
    // The rows come into view at the layout.
    manager.UpdateLayout();
}

void PickerTest::tick(qel::popkit::CTreeNodeExUI* row, bool on) {
    row->set_check_state(on ? 1 : 0);
}

// The chosen list has the picker as its row source, which is how the picker is found from the
// window alone. An empty result can also mean that there is no such list.
std::vector<std::wstring> PickerTest::chosen_keys() {
    std::vector<std::wstring> keys;
    auto* list = control<UiLib::CListUI>(L"choose_list_user");
    if (auto* picker = list ? dynamic_cast<qel::popkit::ChooseUserDlgBase*>(list->GetRowSource()) : nullptr)
        for (const auto& entry : picker->chosen_entries()) keys.push_back(entry->key());
    return keys;
}

qel::kx::istr2str_map* PickerTest::new_map(
    const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
    auto* map = new qel::kx::istr2str_map_impl;
    for (const auto& [key, value] : entries) map->insert(key.c_str(), value.c_str(), false);
    return map;
}

// Moves the map's own cursor, so it must not be called in the middle of another walk over the same
// map.
std::vector<std::pair<std::wstring, std::wstring>> PickerTest::entries_of(qel::kx::istr2str_map* map) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (map->move_first(); !map->is_end(); map->move_next()) entries.emplace_back(map->key(), map->value());
    // Sorted so that comparisons do not depend on the order in which the map gives its entries.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace popkit_test
