/*
 * Loads the built module with `dlopen` and drives it through its two exported functions, as a host
 * would. The object from the create function is registered with a fake host, asked for the
 * conference interface, made to open a window and handed a device event. It is then unregistered
 * and destroyed before the library is unloaded, since its code lives there.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <vector>

#include "fake_host.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/idll.h"
#include "interface/meetroom_interface.h"
#include "interface/module_exports.h"
#include "interface/sound_card_interface.h"
#include "test_folders.h"

namespace {

// A payload object that counts its releases.
class counted : public qel::kx::interface_base {
public:
    explicit counted(int& releases) : releases_(releases) {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"counted"; }
    // Counts without deleting, so the test still owns the object after the module has released it.
    void release() override { ++releases_; }

private:
    int& releases_;
};

// meetroom.dll as the host loads it.
TEST(MeetroomModule, OneObjectAnsweringTheConferenceInterface) {
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    // `RTLD_NOW` resolves every function at load, so a missing one fails here with `dlerror`'s
    // text and not in a later call.
    void* module = dlopen(test_folders::dist("/bin/meetroom.dll"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(module) << dlerror();
    const auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(module, "f_create_obj"));
    const auto destroy = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(module, "f_release_obj"));
    ASSERT_TRUE(create && destroy);

    qel::kx::idll* object = create(0);
    EXPECT_EQ(create(0), object);
    // The object outlives this release: the calls below go on using it.
    object->release();
    EXPECT_STREQ(object->name(), L"idll.meetroom.dll");
    EXPECT_STREQ(object->file_name(), L"meetroom.dll");

    fake_host host;
    qel::kx::regist_info info;
    info.main = &host;
    ASSERT_TRUE(object->on_regist(&info, nullptr));
    void* found = nullptr;
    EXPECT_FALSE(object->query_interface(&found, L"Iwebmeet"));
    ASSERT_TRUE(object->query_interface(&found, L"ivideo_conference"));
    auto* rooms = static_cast<qel::meetroom::Imeetroom*>(found);
    // Two releases follow a single query, yet the next query has to return the same pointer, so
    // releasing does not end the interface.
    rooms->release();
    rooms->release();
    void* again = nullptr;
    ASSERT_TRUE(object->query_interface(&again, L"ivideo_conference"));
    EXPECT_EQ(again, found);
    // The conference window opens (no meeting server is configured here); it goes before the
    // module does, as the host closes every window before unloading modules.
    EXPECT_NE(rooms->open_conference(5, 9), 0) << "the window in front";
    const std::vector<UiLib::HWND> opened = UiLib::FindWindows(L"DlgWrapper");
    ASSERT_EQ(opened.size(), 1u);
    // Handled before `SendMessage` returns, so the window must already be gone on the next line.
    UiLib::SendMessage(opened[0], UiLib::WM_CLOSE, 0, 0);
    EXPECT_FALSE(UiLib::IsWindow(opened[0]));

    // A device change with no conference window open: handled by nobody, its payload released once.
    int releases = 0;
    auto* param = new qel::kx::event_param;
    param->obj1 = new counted(releases);
    param->obj2 = new counted(releases);
    EXPECT_EQ(object->on_event(qel::kx::events::type_sound_device, qel::kx::events::EVT_SND_DEV_CHANGE, 0, 0,
                               param),
              0);
    // One release for each of `obj1` and `obj2`; a payload released twice would make it more.
    EXPECT_EQ(releases, 2);
    delete static_cast<counted*>(param->obj1);
    delete static_cast<counted*>(param->obj2);
    delete param;

    object->on_unregist();
    // The interface is answered only between `on_regist` and `on_unregist`, so the name that
    // worked above is now refused.
    EXPECT_FALSE(object->query_interface(&found, L"ivideo_conference"));
    destroy(0, 0);
    dlclose(module);
}

}  // namespace
