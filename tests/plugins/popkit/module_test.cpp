// popkit's module object under a host that records its log and subscriptions and answers the
// real bridge's facades of the bridge fixture (with the real global data), a stand-in file-transfer
// client, and refusals chosen per test.
#include <gtest/gtest.h>

#include "interface/event_ids.h"
#include "interface/search_panel_interface.h"
#include <map>
#include <set>
#include <uilib/event_center.h>
#include <uitest/ui_driver.h>

#include "bridge_sign_in.h"
#include "fake_host.h"
#include "filexfer/ifilexfer.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "line_log.h"
#include "interface/popkit_interface.h"
#include "popkit/capture_screen_impl.h"
#include "popkit/dll_object.h"
#include "popkit/plugin_services.h"

namespace {

using qel::popkit::dll_object;

// Accepts no work: sessions are neither created, queued nor cancelled. release() does nothing
// because the object is a plain member of the host below and lives exactly as long as it.
class idle_transfer : public qel::file_trans::ifilexfer {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ifilexfer"; }
    int32_t transfer(qel::file_trans::isession*) override { return 0; }
    bool transfer_async(qel::file_trans::isession*) override { return false; }
    bool create_session(qel::file_trans::isession**) override { return false; }
    bool cancel(qel::file_trans::isession*) override { return false; }
};

// The host popkit registers with: "ilog" its own log, the bridge fixture's modules otherwise.
class module_host : public fake_host {
public:
    // The fixture is held by reference, so it has to outlive the host.
    explicit module_host(bridge_test::BridgeFixture& bridge) : bridge_(bridge) {}
    bool query_interface(void** out, const wchar_t* name) override {
        // The log is the one interface answered here; for other names `out` stays as it was.
        if (std::wstring(name) != qel::kx::interface_names::ilog) return false;
        // The caller receives a reference of its own, counted before the pointer is handed out.
        log.add_ref();
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    bool query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) override {
        // The ask is counted before the refusal is decided. With refuse_first_only set, a refused
        // name fails at count 1 and passes from count 2 on; without it, each ask for that name
        // fails.
        const int asked = ++asks[name];
        if (refused.count(name) && (!refuse_first_only || asked == 1)) return false;
        // This module is recognised by its id alone, so the refusal above is the one way to
        // withhold the transfer client.
        if (std::wstring(module_id) == qel::kx::module_ids::filexfer) {
            *out = static_cast<qel::file_trans::ifilexfer*>(&transfer);
            return true;
        }
        return bridge_.host().query_interface_ex(out, module_id, name);
    }
    bool register_item(void* item, int32_t kind, intptr_t) override {
        // Only event subscriptions are taken and recorded; a registration of another kind is
        // refused and leaves no trace.
        if (kind != qel::kx::register_event_subscription) return false;
        const auto* record = static_cast<const qel::kx::event_subscription*>(item);
        // The ids are copied out of the module's array, so a test can compare them whatever
        // becomes of the record after this call. The order of calls and the order of ids are both
        // kept.
        subscriptions.push_back(
            {record->event_type, std::vector<int32_t>(record->ids, record->ids + record->count)});
        return true;
    }

    line_log log;
    idle_transfer transfer;
    std::set<std::wstring> refused;
    bool refuse_first_only = false;
    std::map<std::wstring, int> asks;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> subscriptions;

private:
    bridge_test::BridgeFixture& bridge_;
};

class PopkitModule : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(signed_in.signedIn); }
    void TearDown() override {
        // The module goes first, while its log can still be reached. Then the process-wide log
        // interface lets go, because the host's log ends with this fixture and the interface does
        // not.
        module.reset();
        log_interface::instance()->detach();
    }
    // Builds a fresh module and registers it with the one host in both roles, main and module. The
    // result is the module's own answer, so a test can expect a refusal as well.
    bool regist() {
        module = std::make_unique<dll_object>();
        qel::kx::regist_info info;
        info.main = &host;
        info.module = &host;
        qel::kx::regist_out out;
        return module->on_regist(&info, &out);
    }
    // Compares whole lines, the leading number included; a part of a line does not match.
    bool logged(const std::wstring& line) {
        const auto lines = host.log.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn();
    // Declared before `module`, so it is destroyed after it: the module never outlives the host it
    // was registered with.
    module_host host{signed_in.bridge};
    std::unique_ptr<dll_object> module;
};

TEST_F(PopkitModule, RegistersAndSubscribesBothTablesInOrder) {
    ASSERT_TRUE(regist());
    EXPECT_TRUE(logged(L"1040 popkit log initial ok !"));
    ASSERT_EQ(host.subscriptions.size(), 2u);
    // The vectors are compared element by element, so an id moved within its table fails the test
    // just as a missing one does.
    EXPECT_EQ(host.subscriptions[0].first, 3);
    EXPECT_EQ(host.subscriptions[0].second,
              (std::vector<int32_t>{21200, 21236, 21235, 21210, 21242, 21243, 21244, 21245, 21247, 21248,
                                    21249, 21238, 21279, qel::kx::events::EVT_RECEIVED_FILE_STORED}));
    EXPECT_EQ(host.subscriptions[1].first, 0);
    const std::vector<int32_t> service{
        24239, 24240, 24241, 24242, 24249, 24250, 24251, 24252, 24253, 24254, 24255, 24258, 24259,
        24260, 24261, 24262, 24263, 24268, 24269, 24270, 24271, 24272, 24273, 24274, 24275, 24229,
        24230, 24189, 24218, 24219, 24231, 24232, 24243, 24244, 24245, 24246, 24248, 24301, 24308,
        24309, 24310, 24312, 24200, 24201, 24332, 24337, 24347, 24339, 24340, 24341, 24342, 24343,
        24344, 24345, 24346, 24349, 24350, 24359, 24366, 24367, 24368, 24372, 24373, 24204, 24187};
    // Checks the list typed above, so that an id dropped from it is told apart from one the module
    // failed to subscribe.
    EXPECT_EQ(service.size(), 65u);
    EXPECT_EQ(host.subscriptions[1].second, service);
    EXPECT_NE(qel::popkit::services().user, nullptr);
    EXPECT_NE(qel::popkit::services().global_data->enterprise_mgr.get(), nullptr);
}

TEST_F(PopkitModule, AFirstRefusedMessagingFacadeIsOnlyLogged) {
    host.refused = {L"IImIm"};
    host.refuse_first_only = true;
    // The interface is asked for more than once during registration. The first ask fails and
    // leaves its line in the log, a later one is answered, and the registration succeeds.
    EXPECT_TRUE(regist());
    EXPECT_TRUE(logged(L"524 query_interface [IImIm] from [idll.svcbridge.dll] failed"));
}

TEST_F(PopkitModule, AMissingTransferClientOrFacadeRefusesTheRegistration) {
    const struct {
        const wchar_t* refused;
        const wchar_t* line;
    } cases[] = {
        {L"ifilexfer", L"524 query_interface [ifilexfer] from [idll.filexfer.dll] failed"},
        {L"IImUser", L"258 query_interface_ex IImUser failed!"},
        {L"IImEnt", L"258 query_interface_ex IImEnt failed!"},
        {L"IImFriend", L"258 query_interface_ex IImFriend failed!"},
        {L"IImGroup", L"258 query_interface_ex IImGroup failed!"},
        {L"IImIm", L"258 query_interface_ex IImIm failed!"},
    };
    // Here refuse_first_only stays false, so the name is refused at every ask. The log is not
    // emptied between cases; each looks for a line that names its own interface.
    for (const auto& c : cases) {
        host.refused = {c.refused};
        host.subscriptions.clear();
        EXPECT_FALSE(regist()) << c.refused;
        EXPECT_TRUE(logged(c.line)) << c.refused;
        // A refused registration leaves no subscription behind, so the host would send no events
        // to a module that did not start.
        EXPECT_TRUE(host.subscriptions.empty());
        // Destroyed before the next regist(), whose assignment would otherwise build the new
        // module while the old one is still alive.
        module.reset();
    }
}

TEST_F(PopkitModule, AnswersTheNamesOfItsObjectsOnly) {
    ASSERT_TRUE(regist());
    // Starts as a known address that is not null, so that a failed query writing anything, even
    // null, would show.
    void* out = &host;
    EXPECT_FALSE(module->query_interface(&out, L"no_such_interface"));
    // Names are matched by case: the capital C is enough to miss the object that is found below.
    EXPECT_FALSE(module->query_interface(&out, L"Capture_screen_interface"));
    EXPECT_EQ(out, &host) << "untouched";
    // Asks for one name twice. Equal pointers mean a shared object; different ones mean an object
    // made per request, which the test then has to release.
    const auto twice = [&](const wchar_t* name) {
        std::pair<void*, void*> got{nullptr, nullptr};
        EXPECT_TRUE(module->query_interface(&got.first, name)) << name;
        EXPECT_TRUE(module->query_interface(&got.second, name)) << name;
        return got;
    };
    const auto capture = twice(L"capture_screen_interface");
    EXPECT_EQ(capture.first, capture.second);
    // Cast to the interface before comparing: the query hands out an untyped pointer, and a base
    // class may lie at another address than the whole object.
    EXPECT_EQ(capture.first, static_cast<qel::popkit::capture_screen_interface*>(
                                 &qel::popkit::capture_screen_impl::instance()));
    const auto own = twice(L"ipopkit_interface");
    EXPECT_NE(own.first, nullptr);
    EXPECT_EQ(own.first, own.second) << "one object, no reference added";
    const auto pickers = twice(L"ichoose_user_panel");
    ASSERT_NE(pickers.first, nullptr);
    ASSERT_NE(pickers.second, nullptr);
    EXPECT_NE(pickers.first, pickers.second) << "a new object per request";
    for (void* picker : {pickers.first, pickers.second}) {
        // An untyped pointer has to be cast to the very interface the name stands for, as nothing
        // checks the type here.
        auto* panel = static_cast<qel::popkit::ichoose_user_panel*>(picker);
        EXPECT_EQ(panel->get_chosen_count(), 0);
        panel->release();
    }
    const auto requests = twice(L"auth_msg_interface");
    EXPECT_EQ(requests.first, requests.second) << "one object per process";
    const auto panels = twice(L"panel_auth_msg_interface");
    ASSERT_NE(panels.first, panels.second) << "a new object per request";
    for (void* panel : {panels.first, panels.second}) static_cast<qel::popkit::panel_auth_msg_interface*>(panel)->release();
    // Both names give panels that report the same name, so name() does not tell which of the two
    // was asked for.
    for (const wchar_t* name : {L"panel_search_result_main", L"panel_search_result_select"}) {
        const auto searches = twice(name);
        ASSERT_NE(searches.first, searches.second) << "a new panel per request";
        for (void* panel : {searches.first, searches.second}) {
            auto* search = static_cast<qel::popkit::ipanel_search_result_interface*>(panel);
            EXPECT_STREQ(search->name(), L"panel_search_result");
            search->release();
        }
    }
}

// Counts its releases.
class counted : public qel::kx::interface_base {
public:
    // Counting is all it does: the object lives on the test's stack, and its address can still be
    // compared after the release.
    void release() override { ++releases; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    int releases = 0;
};

TEST_F(PopkitModule, EventsGoOnTheModuleCentreAndTheirPayloadIsReleased) {
    ASSERT_TRUE(regist());
    std::vector<std::tuple<UiLib::UINT, UiLib::WPARAM, UiLib::LPARAM, void*>> seen;
    UiLib::EventHandler handler = [&seen](UiLib::EventArgs& args) {
        seen.emplace_back(args.id, args.wParam, args.lParam, args.lpParam);
    };
    UiLib::EventCenter& centre = qel::popkit::module_event_center();
    // The handler is registered by address and writes to `seen`, so it must be removed before
    // either goes out of scope.
    centre.RegisterEvent(24309, &handler);
    // Without a payload the event is still passed on, with a null pointer in its place, and there
    // is nothing to release.
    EXPECT_EQ(module->on_event(0, 24309, 7, 8, nullptr), 0);
    counted a, b;
    qel::kx::event_param param;
    param.obj1 = &a;
    param.obj2 = &b;
    EXPECT_EQ(module->on_event(0, 24309, 1, 2, &param), 0);
    centre.RemoveEvent(24309, &handler);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0],
              std::make_tuple(24309u, UiLib::WPARAM(7), UiLib::LPARAM(8), static_cast<void*>(nullptr)));
    // Handlers receive the payload itself, not a copy of it.
    EXPECT_EQ(std::get<3>(seen[1]), static_cast<void*>(&param));
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
    // The bus hands the same payload to the event's next subscriber, whose reference is still in
    // it: emptied here, those references were lost (a face's path and a recalled message each
    // time, the module being one of several subscribers).
    EXPECT_EQ(param.obj1, &a);
    EXPECT_EQ(param.obj2, &b);
    EXPECT_EQ(module->on_event(0, 21200, 0, 0, nullptr), 0) << "no handler: dropped";
}

}  // namespace
