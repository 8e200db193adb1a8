/*
 * Checks the plug-in's side towards its host: handing out interfaces, subscribing to events,
 * releasing event payloads, and registering when the data store is absent. Most tests use the
 * plug-in that the fixture has registered with its host. The last two stand apart, one with a
 * plug-in and host of its own, the other with the built library loaded from disk.
 */
#include "winport/module.h"

#include <gtest/gtest.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "picview_fixture.h"
#include "test_folders.h"

namespace {

// An interface object that counts its releases.
class counted : public qel::kx::interface_base {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    // Only counts and does not delete, so the tests can keep these objects on the stack and read
    // the count after the release.
    void release() override { ++released; }
    int released = 0;
};

}  // namespace

using PicviewModuleTest = PicviewTest;

TEST_F(PicviewModuleTest, TheInterfaceIsANewObjectPerQueryAndOtherNamesLeaveTheOutPointer) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(host_.query_interface_ex(&first, qel::kx::module_ids::picview, L"picview_interface"));
    ASSERT_TRUE(host_.query_interface_ex(&second, qel::kx::module_ids::picview, L"picview_interface"));
    EXPECT_NE(first, second);
    EXPECT_STREQ(static_cast<qel::picview::picview_interface*>(first)->name(), L"picview_interface");
    // Every successful query hands the caller an object to release, so both are given back here.
    static_cast<qel::picview::picview_interface*>(first)->release();
    static_cast<qel::picview::picview_interface*>(second)->release();

    // Starts from a known address instead of null, so that a refused query which wrote null would
    // be noticed.
    void* untouched = &host_;
    EXPECT_FALSE(host_.query_interface_ex(&untouched, qel::kx::module_ids::picview, L"talkpane_interface"));
    EXPECT_EQ(untouched, &host_);
    EXPECT_STREQ(plugin_->name(), L"idll.picview.dll");
    EXPECT_STREQ(plugin_->file_name(), L"picview.dll");
    EXPECT_STREQ(plugin_->abi_tag(), L"qel.ferlo");

    EXPECT_FALSE(viewer()->update_image(L"m1")) << "no window yet";
    EXPECT_EQ(window(), nullptr);
}

TEST_F(PicviewModuleTest, RegistrationSubscribesTheImageHistoryResults) {
    // An ASSERT, because the checks below index the first element.
    ASSERT_EQ(host_.subscriptions.size(), 1u);
    EXPECT_EQ(host_.subscriptions[0].event_type, 0);
    // The cast to idll comes before the one to void, since a base's address can differ from that
    // of the whole object and the host was given the idll pointer.
    EXPECT_EQ(host_.subscriptions[0].module, static_cast<void*>(static_cast<qel::kx::idll*>(plugin_)));
    EXPECT_EQ(host_.subscriptions[0].ids,
              std::vector<int32_t>{qel::kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT});
    // No failure line about the data store: with the fixture's host the query succeeds. The test
    // with a bare host below covers the other case.
    EXPECT_EQ(host_.log.count(L"ichat_img_log_op"), 0);
}

TEST_F(PicviewModuleTest, EventsReleaseThePayloadsInterfacesOnce) {
    counted one;
    counted two;
    qel::kx::event_param param;
    param.obj1 = &one;
    param.obj2 = &two;
    // Both objects of the payload count, not just the first, and exactly one release each: a
    // second one on a real object would touch freed memory.
    EXPECT_EQ(plugin_->on_event(0, qel::kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, 7, 0, &param), 0);
    EXPECT_EQ(one.released, 1);
    EXPECT_EQ(two.released, 1);
    EXPECT_EQ(plugin_->on_event(0, 1, 0, 0, nullptr), 0) << "without a payload nothing is released";
}

// Uses no fixture, because the host must lack the data store's module from the start.
TEST(PicviewRegistrationTest, AMissingDataStoreIsLoggedAndRegistrationStillSucceeds) {
    TempFolder folder;
    stores_host host{folder.wide("")};
    qel::picview::dll_object plugin;
    qel::kx::regist_info info;
    info.main = &host;
    info.module = static_cast<qel::kx::idll*>(&plugin);
    qel::kx::regist_out out;
    EXPECT_TRUE(plugin.on_regist(&info, &out));
    EXPECT_EQ(host.log.count(L"query_interface [ichat_img_log_op] from [idll.recstore.dll] failed"), 1);
    // The logger is one shared instance, while this host ends with the test, so the tie is cut
    // before the host goes.
    log_interface::instance()->detach();
}

TEST(PicviewLibraryTest, TheLibraryHandsOutOneModuleObject) {
    std::string error;
    void* library = winport::load_module(test_folders::dist(L"/bin/picview.dll"), &error);
    ASSERT_NE(library, nullptr) << error;
    // The entry points are looked up by their plain names, so the library has to export them
    // unmangled.
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
    auto release = reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library, "f_release_obj"));
    ASSERT_TRUE(create && release);
    qel::kx::idll* first = create(0);
    qel::kx::idll* second = create(0);
    // Unlike the interface, which is new for each query, the module object is shared by all
    // callers.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->name(), L"idll.picview.dll");
    // Release comes before the unloading, after which neither the function pointers nor the module
    // object may be used.
    release(0, 0);
    EXPECT_TRUE(winport::free_module(library));
}
