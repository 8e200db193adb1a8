// svcbridge.dll as the host loads it: the module object's identity, its exports and its fixed
// answers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "fake_host.h"
#include "interface/module_exports.h"
#include "interface/pub/iconfig.h"
#include "line_log.h"
#include "test_folders.h"

namespace {

// A host that hands out a line log.
class logging_host : public fake_host {
public:
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || std::wstring(name) != L"ilog") return false;
        log.add_ref();
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    line_log log;  // kept alive by the test, never freed through release
};

class BridgeModule : public ::testing::Test {
protected:
    void SetUp() override {
        host.log.add_ref();
        library = dlopen(test_folders::dist("/bin/svcbridge.dll"), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
        destroy = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(library, "f_release_obj"));
        ASSERT_TRUE(create && destroy);
    }
    void TearDown() override {
        if (destroy) destroy(0, 0);
        if (library) dlclose(library);
    }

    logging_host host;
    void* library = nullptr;
    qel::kx::f_create_obj_t create = nullptr;
    qel::kx::f_release_obj_t destroy = nullptr;
};

TEST_F(BridgeModule, CreateHandsOutOneObjectThatKnowsItsNamesBeforeRegistration) {
    qel::kx::idll* first = create(0);
    qel::kx::idll* second = create(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->name(), L"idll.svcbridge.dll");
    EXPECT_STREQ(first->file_name(), L"svcbridge.dll");
    // Two references: one release leaves the object alive for the second holder.
    first->release();
    EXPECT_STREQ(second->name(), L"idll.svcbridge.dll");
}

TEST_F(BridgeModule, RegistersWithItsLogAndAnswersTheHostsCallsWithFixedValues) {
    qel::kx::idll* module = create(0);
    qel::kx::regist_info info;
    info.main = &host;
    qel::kx::regist_out out;
    out.words[0] = 7;
    EXPECT_TRUE(module->on_regist(&info, &out));
    EXPECT_EQ(out.words[0], 7);
    EXPECT_EQ(host.log.count(L"svcbridge log initial ok !"), 1);
    // The SDK refuses a start without its notify handler; the refusal is logged and registration
    // still succeeds.
    EXPECT_EQ(host.log.count(L"SDKRuntime::SDKInitialize() version="), 1);
    EXPECT_EQ(host.log.count(L"268 SDKRuntime::SDKInitialize() refused by the SDK"), 1);
    EXPECT_EQ(module->on_message(0, 0, 0), -1);
    EXPECT_EQ(module->on_post(nullptr, 0), -1);
    for (int32_t id : {0, 24177, 24299}) EXPECT_EQ(module->on_event(0, id, 1, 1, nullptr), 0);

    void* config = nullptr;
    void* again = nullptr;
    ASSERT_TRUE(module->query_interface(&config, L"IConfig"));
    ASSERT_TRUE(module->query_interface(&again, L"IConfig"));
    EXPECT_EQ(config, again);
    static_cast<qel::pub::IConfig*>(config)->release();
    EXPECT_STREQ(static_cast<qel::pub::IConfig*>(again)->name(), L"IConfig");

    void* found = &host;
    for (const wchar_t* name : {L"iconfig", L"IConfigX", L"ipemo_op", L""}) {
        EXPECT_FALSE(module->query_interface(&found, name)) << name;
        EXPECT_EQ(found, &host) << name;
    }
}

}  // namespace
