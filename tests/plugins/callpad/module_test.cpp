// The plug-in object under a fake host with the fake global data: without the sound-card
// plug-in it refuses to register; with the real one (null sound devices) it starts the SIP user
// agent and registers the line at the local service's kamailio, and answers icallpad.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "callpad_events.h"
#include "dlg_wrapper.h"
#include "interface/container_impl.h"
#include "interface/istr.h"
#include "plugin_fixture.h"
#include "uitest/ui_driver.h"

namespace qel::callpad {
namespace {

using CallpadModule = plugin_fixture;

TEST_F(CallpadModule, WithoutTheSoundCardPlugInTheRegistrationFailsBeforeAnySipStart) {
    EXPECT_FALSE(regist());
    EXPECT_TRUE(logged(L"dll_object::on_regist(): init sound card failed"));
    EXPECT_FALSE(logged(L"get sip interface")) << "no session manager, no SIP start";
    void* found = nullptr;
    EXPECT_TRUE(plugin_->query_interface(&found, L"icallpad")) << "the interface exists already";

    // Without a session manager there is no line: a call request says so on the dial pad.
    static_cast<icallpad*>(found)->voice_call(L"1000");
    ASSERT_TRUE(posted_events_handled());
    ASSERT_NE(plugin_->phone_window(), nullptr);
    auto* tip = plugin_->phone_window()->manager().FindControl(L"lbl_err_tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->GetText().str(), plugin_->language(L"callpad", L"tips_un_register_sip"));
}

TEST_F(CallpadModule, WithItTheLineIsRegisteredAndIcallpadAnswers) {
    start_registrar();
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

    kx::istr2str_map* active = nullptr;
    EXPECT_TRUE(callpad->get_active_calls(&active));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->size(), 0);
    active->release();

    // Calls to every number but the own id, recognised by its value, in the map's order.
    std::vector<std::wstring> requested;
    // Read before the phone window, which takes the requests.
    UiLib::EventHandler on_call = [&](UiLib::EventArgs& args) {
        requested.emplace_back(reinterpret_cast<kx::istr*>(args.wParam)->c_str());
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

    EXPECT_EQ(callpad->register_user(), -1) << "already registered";
    EXPECT_TRUE(callpad->un_register());
    EXPECT_TRUE(plugin_->sip_unregistered());
    EXPECT_FALSE(callpad->un_register());
}

}  // namespace
}  // namespace qel::callpad
