#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "callpad_plugin.h"
#include "fake_global_data.h"
#include "interface/idll.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "sipua/sip_api_impl.h"
#include "temp_folder.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "voip_registrar.h"
#include "test_folders.h"

// From uitest/ui_driver.h, whose Qt headers must come after the user agent's (Qt's `emit`).
namespace uitest {
bool pump_until(const std::function<bool()>& done, int timeoutMs);
}

namespace qel::callpad {

// The plug-in object under a fake host with the fake global data and the real sound-card
// plug-in on null devices, with its own user agent; the skins, texts and tones of the install
// tree. `start_registrar` gives the local service's kamailio with user 7's account.
class plugin_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QEL_SOUND", sound_backend_, 1);
        ASSERT_TRUE(data_.loaded());
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    }
    void TearDown() override {
        plugin_.reset();
        api_.stop();
        if (sound_) sound_->release();
        if (sound_library_) dlclose(sound_library_);
    }
    static kx::idll* create(void* library) {
        auto make = reinterpret_cast<kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
        return make ? make(0) : nullptr;
    }
    // The real sound-card plug-in, registered with the same host.
    void load_sound_card() {
        sound_library_ = dlopen(SOUND_CARD_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(sound_library_, nullptr) << dlerror();
        sound_ = create(sound_library_);
        kx::regist_info info;
        info.main = &data_.host;
        ASSERT_TRUE(sound_->on_regist(&info, nullptr));
    }
    void start_registrar() {
        std::string error;
        ASSERT_TRUE(registrar_.start(0, folder_ / "registrar", error)) << error;
        ASSERT_TRUE(registrar_.set_password("7", "tok-7"));
        data_.set_url(L"qel_voip_addr", (L"127.0.0.1:" + std::to_wstring(registrar_.port())).c_str());
    }
    bool regist() {
        plugin_ = std::make_unique<callpad_plugin>(
            callpad_plugin::entry_points{[this] { return &api_; }, play_entry_, create_record_});
        kx::regist_info info;
        info.main = &data_.host;
        return plugin_->on_regist(&info, kx::module_ids::callpad);
    }
    // Sound card, registrar, tones and registration, as the host starts the plug-in.
    void start_plugin() {
        data_.host.set_path(kx::path_exe, test_folders::dist(L"/bin/"));
        start_registrar();
        load_sound_card();
        ASSERT_TRUE(regist());
    }
    bool logged(const std::wstring& part) { return data_.logged(part); }
    // True once every event posted to the plug-in's centre before the call has been handled: a
    // sentinel posted after them came back (the centre keeps one thread's posting order).
    bool posted_events_handled() {
        constexpr UiLib::UINT sentinel = 0x7e57;
        bool came = false;
        UiLib::EventHandler back = [&](UiLib::EventArgs&) { came = true; };
        plugin_->events().RegisterEvent(sentinel, &back);
        plugin_->events().PostEvent(sentinel);
        const bool handled = uitest::pump_until([&] { return came; }, 5000);
        plugin_->events().RemoveEvent(sentinel, &back);
        return handled;
    }

    // The sound layer's backend of the sound-card plug-in and the play library.
    const char* sound_backend_ = "null";
    TempFolder folder_;
    devservice::VoipRegistrar registrar_;
    void* sound_library_ = nullptr;
    kx::idll* sound_ = nullptr;
    fake_global_data data_{[this](void** out, const std::wstring& id, const std::wstring& name) {
        if (sound_ && id == kx::module_ids::sound_card) return sound_->query_interface(out, name.c_str());
        return other_modules_ && other_modules_(out, id, name);
    }};
    // The other modules the host knows (unset: none).
    fake_global_data::finder other_modules_;
    sipua::sip_api_impl api_;
    std::unique_ptr<callpad_plugin> plugin_;
    // The play library the plug-in is given (unset: none).
    std::function<sipua::play_factory*()> play_entry_;
    // The call history's store the plug-in is given (unset: the global data's).
    std::function<bool(data::icall_record_op**, data::icall_record_info**)> create_record_;
};

}  // namespace qel::callpad
