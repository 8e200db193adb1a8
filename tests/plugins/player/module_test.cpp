/*
 * Checks the player module at its two borders: the interfaces and names it hands to a host, and
 * the library's exported create and release functions. The fixture tests start with the module
 * already registered on a recording host and one interface queried. The library test loads the
 * built file by itself with dlopen and balances its references by hand before unloading it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "player_fixture.h"

namespace {

// An interface object that counts its releases.
class counted : public qel::kx::interface_base {
public:
    // The objects live on a test's stack, so a release is counted and frees nothing.
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    void release() override { ++released; }
    int released = 0;
};

using PlayerModule = PlayerTest;

TEST_F(PlayerModule, EachQueryGivesANewInterfaceAndOtherNamesNone) {
    void* second = nullptr;
    ASSERT_TRUE(plugin->query_interface(&second, L"player_interface"));
    EXPECT_NE(second, static_cast<void*>(player));
    EXPECT_STREQ(static_cast<qel::player::player_interface*>(second)->name(), L"player_interface");
    static_cast<qel::player::player_interface*>(second)->release();

    // A non-null start value shows that a refused query leaves the caller's pointer alone instead
    // of clearing it.
    void* untouched = &host;
    EXPECT_FALSE(plugin->query_interface(&untouched, L"talkpane_interface"));
    EXPECT_EQ(untouched, &host);
    EXPECT_STREQ(plugin->name(), L"idll.player.dll");
    EXPECT_STREQ(plugin->file_name(), L"player.dll");
    EXPECT_STREQ(plugin->abi_tag(), L"qel.ferlo");
}

TEST_F(PlayerModule, RegistrationSubscribesBothRecallEvents) {
    ASSERT_EQ(host.subscriptions.size(), 1u);
    EXPECT_EQ(host.subscriptions[0].event_type, 0);
    // The fixture passes the module as void* after a cast to idll, so the same cast comes first
    // here; the address of another base could differ.
    EXPECT_EQ(host.subscriptions[0].module, static_cast<void*>(static_cast<qel::kx::idll*>(plugin)));
    EXPECT_EQ(host.subscriptions[0].ids, (std::vector<int32_t>{24231, 24232}));
}

TEST_F(PlayerModule, EventsReleaseThePayloadsInterfacesOnce) {
    counted one;
    counted two;
    qel::kx::event_param param;
    param.obj1 = &one;
    param.obj2 = &two;
    EXPECT_EQ(plugin->on_event(0, qel::kx::events::EVT_MESSAGE_RECALLED, 0, 0, &param), 0);
    EXPECT_EQ(one.released, 1);
    EXPECT_EQ(two.released, 1);
    EXPECT_EQ(plugin->on_event(0, qel::kx::events::EVT_RECALL_MESSAGE_RESULT, 0, 0, nullptr), 0)
        << "a recall while no window is open changes nothing";
}

TEST(PlayerLibrary, ExportsTheModuleAndASecondReleaseDoesNothing) {
    void* library = dlopen(PLAYER_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
    auto release = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(library, "f_release_obj"));
    ASSERT_TRUE(create && release);
    qel::kx::idll* first = create(0);
    // Two creates hold two references, so two releases are due before the next create, which then
    // gets its own.
    EXPECT_EQ(create(0), first) << "one module object, a reference more";
    EXPECT_STREQ(first->name(), L"idll.player.dll");
    release(0, 0);
    release(0, 0);
    EXPECT_NE(create(0), nullptr) << "a new object after the release";
    release(0, 0);
    dlclose(library);
}

}  // namespace
