// The plug-in object under a fake host with the fake global data: without the sound-card
// plug-in it refuses to register; with the real one (null sound devices) it starts the SIP user
// agent and registers the line at the local service's kamailio, and answers icallpad.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "fake_global_data.h"
#include "interface/container_impl.h"
#include "interface/idll.h"
#include "interface/istr.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "sipua/sip_api_impl.h"
#include "temp_folder.h"
#include "uitest/ui_driver.h"
#include "voip_registrar.h"

namespace qel::callpad {
namespace {

class CallpadModule : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QEL_SOUND", "null", 1);
        ASSERT_TRUE(data_.loaded());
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
    bool regist() {
        plugin_ = std::make_unique<callpad_plugin>(callpad_plugin::entry_points{[this] { return &api_; }, {}});
        kx::regist_info info;
        info.main = &data_.host;
        return plugin_->on_regist(&info, kx::module_ids::callpad);
    }
    bool logged(const std::wstring& part) { return data_.logged(part); }

    TempFolder folder_;
    void* sound_library_ = nullptr;
    kx::idll* sound_ = nullptr;
    fake_global_data data_{[this](void** out, const std::wstring& id, const std::wstring& name) {
        return sound_ && id == kx::module_ids::sound_card && sound_->query_interface(out, name.c_str());
    }};
    sipua::sip_api_impl api_;
    std::unique_ptr<callpad_plugin> plugin_;
};

TEST_F(CallpadModule, WithoutTheSoundCardPlugInTheRegistrationFailsBeforeAnySipStart) {
    EXPECT_FALSE(regist());
    EXPECT_TRUE(logged(L"dll_object::on_regist(): init sound card failed"));
    EXPECT_FALSE(logged(L"get sip interface")) << "no session manager, no SIP start";
    void* found = nullptr;
    EXPECT_TRUE(plugin_->query_interface(&found, L"icallpad")) << "the interface exists already";
}

TEST_F(CallpadModule, WithItTheLineIsRegisteredAndIcallpadAnswers) {
    devservice::VoipRegistrar registrar;
    std::string error;
    ASSERT_TRUE(registrar.start(0, folder_ / "registrar", error)) << error;
    ASSERT_TRUE(registrar.set_password("7", "tok-7"));
    data_.set_url(L"qel_voip_addr", (L"127.0.0.1:" + std::to_wstring(registrar.port())).c_str());
    load_sound_card();
    ASSERT_TRUE(regist());
    const std::vector<std::wstring> order = {L"get sip interface ok: lib version[3.0.0.4]",
                                             L"session_manager::sip_start(): user[7] start sip success",
                                             L"session_manager::register_user(): success, user[7], reg line[65]",
                                             L"session_manager::InitPlaySvc(): fail, play interface null"};
    size_t at = 0;
    const std::vector<std::wstring> lines = data_.log->lines();
    for (const std::wstring& expected : order) {
        while (at < lines.size() && lines[at].find(expected) == std::wstring::npos) ++at;
        EXPECT_LT(at, lines.size()) << "in order: " << std::string(expected.begin(), expected.end());
    }

    void* found = nullptr;
    ASSERT_TRUE(plugin_->query_interface(&found, L"icallpad"));
    EXPECT_FALSE(plugin_->query_interface(&found, L"iother"));
    auto* callpad = static_cast<icallpad*>(found);
    EXPECT_STREQ(callpad->name(), L"icallpad");

    // Calls to every number but the own id, recognised by its value, in the map's order.
    std::vector<std::wstring> requested;
    UiLib::EventHandler on_call = [&](UiLib::EventArgs& args) {
        auto* number = reinterpret_cast<kx::istr*>(args.wParam);
        requested.emplace_back(number->c_str());
        number->release();
    };
    plugin_->events().RegisterEvent(EVT_PHONE_VOICE_CALL, &on_call);
    kx::istr2str_map_impl numbers;
    numbers.insert(L"1001", L"a", false);
    numbers.insert(L"007", L"me", false);
    numbers.insert(L"1002", L"b", false);
    EXPECT_NE(callpad->call_numbers(&numbers), 0);
    kx::istr2str_map_impl none;
    EXPECT_EQ(callpad->call_numbers(&none), 0);
    callpad->voice_call(L"1003");
    EXPECT_TRUE(uitest::pump_until([&] { return requested.size() == 3; }));
    std::vector<std::wstring> expected;
    for (numbers.move_first(); !numbers.is_end(); numbers.move_next())
        if (std::wstring(numbers.key()) != L"007") expected.emplace_back(numbers.key());
    expected.emplace_back(L"1003");
    EXPECT_EQ(requested, expected);
    plugin_->events().RemoveEvent(EVT_PHONE_VOICE_CALL, &on_call);

    kx::istr2str_map* active = nullptr;
    EXPECT_TRUE(callpad->get_active_calls(&active));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->size(), 0);
    active->release();
    EXPECT_EQ(callpad->register_user(), -1) << "already registered";
    EXPECT_TRUE(callpad->un_register());
    EXPECT_TRUE(plugin_->sip_unregistered());
    EXPECT_FALSE(callpad->un_register());
}

}  // namespace
}  // namespace qel::callpad
