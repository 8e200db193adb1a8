// browser.dll as the host loads it: one module object, its registration (log, download history,
// subscription), its two interfaces and its handling of event payloads.
#include <gtest/gtest.h>

#include "installed_module.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "log_host.h"

namespace {

// Answers "ilog" and records the event subscriptions; no other module is there.
class registering_host : public log_host {
public:
    // Refuses every other kind of item with false, and registration still has to succeed. The ids
    // are copied out of the caller's array, so the record need not outlive the call.
    bool register_item(void* item, int32_t kind, intptr_t) override {
        if (kind != qel::kx::register_event_subscription) return false;
        const auto* record = static_cast<const qel::kx::event_subscription*>(item);
        subscriptions.push_back(
            {record->event_type, std::vector<int32_t>(record->ids, record->ids + record->count)});
        return true;
    }

    std::vector<std::pair<int32_t, std::vector<int32_t>>> subscriptions;
};

// Counts how often it is released.
class counted : public qel::kx::interface_base {
public:
    // Counts without deleting, because the tests keep these objects on the stack.
    void release() override { ++releases; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    int releases = 0;
};

// The library is loaded and unloaded around each test. The host is a member of the fixture, so it
// is still there when TearDown unloads the module that was registered with it.
class BrowserModule : public ::testing::Test, protected installed_module {
protected:
    void SetUp() override { load("browser.dll"); }
    void TearDown() override { unload(); }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // The info lives only for the call, while the host in it lasts as long as the test.
    qel::kx::idll* registered() {
        qel::kx::idll* module = create_(0);
        qel::kx::regist_info info;
        info.main = &host_;
        EXPECT_TRUE(module->on_regist(&info, nullptr));
        return module;
    }

    registering_host host_;
};

TEST_F(BrowserModule, OneObjectPerLibraryWithAReferencePerCreate) {
    qel::kx::idll* first = create_(0);
    qel::kx::idll* second = create_(0);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->name(), L"idll.browser.dll");
    EXPECT_STREQ(first->file_name(), L"browser.dll");
    // Two creates took two references on the same object, so one release must leave it usable.
    first->release();
    EXPECT_STREQ(second->name(), L"idll.browser.dll") << "one reference is left";
}

TEST_F(BrowserModule, RegistrationLogsSubscribesInOrderAndGoesOnWithoutTheDownloadHistory) {
    registered();
    const std::vector<std::wstring> lines = host_.log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"1040 browser log initial ok !");
    // The global data's wrapper says which managers it missed; the plug-in carries on.
    EXPECT_EQ(lines.back(), L"524 query_interface [icef_recstore] from [idll.recstore.dll] failed");
    // All ids come in a single record, and comparing whole vectors makes their order part of the
    // expectation.
    ASSERT_EQ(host_.subscriptions.size(), 1u);
    EXPECT_EQ(host_.subscriptions[0].first, 0);
    EXPECT_EQ(host_.subscriptions[0].second,
              (std::vector<int32_t>{22239, 22230, 24374, 24189, 24218, 24219}));
}

TEST_F(BrowserModule, TheLogStaysBoundUntilTheObjectGoes) {
    qel::kx::idll* module = registered();
    // Takes a second reference, so the release below leaves one. Only the last release lets the
    // object go, and the log then loses exactly one reference.
    create_(0);
    const int32_t bound = host_.log_references();
    module->release();
    EXPECT_EQ(host_.log_references(), bound) << "a release that leaves the object keeps its log";
    release_(0, 0);
    // Cleared so that the release function cannot be called again through this pointer once the
    // object is gone.
    release_ = nullptr;
    EXPECT_EQ(host_.log_references(), bound - 1);
}

TEST_F(BrowserModule, TheTabbedInterfaceLivesUntilUnregistrationAndEachSimpleOneIsTheCallers) {
    qel::kx::idll* module = registered();
    void* simple_a = nullptr;
    void* simple_b = nullptr;
    ASSERT_TRUE(module->query_interface(&simple_a, L"simple_browser_interface"));
    ASSERT_TRUE(module->query_interface(&simple_b, L"simple_browser_interface"));
    EXPECT_NE(simple_a, simple_b);
    static_cast<qel::browser::simple_browser_interface*>(simple_a)->release();
    static_cast<qel::browser::simple_browser_interface*>(simple_b)->release();

    void* tabbed = nullptr;
    ASSERT_TRUE(module->query_interface(&tabbed, L"browser_interface"));
    auto* browser = static_cast<qel::browser::browser_interface*>(tabbed);
    // More releases than queries, yet the next query returns the same object: a caller's release
    // does not end the tabbed interface.
    for (int i = 0; i < 3; ++i) browser->release();
    void* again = nullptr;
    ASSERT_TRUE(module->query_interface(&again, L"browser_interface"));
    EXPECT_EQ(again, tabbed);
    EXPECT_STREQ(browser->name(), L"browser_interface");

    // The value 1 is a marker that is never dereferenced. It shows that a failed query leaves the
    // caller's pointer untouched.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_FALSE(module->query_interface(&other, L"browser"));
    EXPECT_EQ(other, reinterpret_cast<void*>(1));
    module->on_unregist();
    EXPECT_FALSE(module->query_interface(&again, L"browser_interface"));
}

TEST_F(BrowserModule, EventsGiveTheirPayloadBackOnceAndLetLaterSubscribersHaveThem) {
    qel::kx::idll* module = registered();
    // The first three ids are among the subscribed ones and 12345 is not. Either way both objects
    // must be released exactly once and the answer must be 0, and an event without a payload must
    // pass too.
    for (int32_t id : {22230, 22239, 24374, 12345}) {
        counted a, b;
        qel::kx::event_param param;
        param.obj1 = &a;
        param.obj2 = &b;
        EXPECT_EQ(module->on_event(0, id, 1, 2, &param), 0);
        EXPECT_EQ(a.releases, 1) << id;
        EXPECT_EQ(b.releases, 1) << id;
        EXPECT_EQ(module->on_event(0, id, 1, 2, nullptr), 0);
    }
}

}  // namespace
