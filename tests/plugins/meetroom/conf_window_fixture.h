/*
 * Puts a real conference window, its manager and a loopback meeting server into one process. SetUp
 * starts the server and hands its address to the manager. Opening a conference then creates the
 * window and signs it in, and tests pump the event loop until the state they await holds. host_
 * and the services struct route the window's outside requests to recorders and members of the
 * fixture, so a test can change or inspect them. TearDown closes the window before stopping the
 * manager it works with.
 */
#pragma once

// The conference window's fixture: the window on the engine's real session against the local
// service's meeting server, offscreen, with a recording picker and chat plug-in.
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <uilib/language.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "camera_request.h"
#include "conf_manager.h"
#include "http_client_impl.h"
#include "conference_windows.h"
#include "dlg_wrapper.h"
#include "fake_host.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "line_log.h"
#include "meetroom_events.h"
#include "meetroom_impl.h"
#include "member_list_item.h"
#include "peers/loopback/meeting_server.h"
#include "recording_invitations.h"
#include "uilib/dispatcher.h"
#include "test_folders.h"

namespace conf_window_fixture {

using namespace qel::meetroom;
using namespace std::chrono_literals;

// A second member's session, logged in to the same server.
struct other_member final : qelconf::if_video_conf::event_dispatch {
    // Events are dropped; tests poll the session's getters instead, such as get_login_id().
    void send_conf_event(int32_t, int32_t) override {}
    // The session is given this object as its event sink and is released in the destructor, so the
    // object must stay in place while the session lives. Pass it by reference, as in_a_room_with
    // does.
    qelconf::if_video_conf* session = create_video_conf(this);
    ~other_member() { session->release(); }
};

class ConfWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::GetMainThreadId();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        // The sink captures this fixture, so TearDown replaces it with an empty one before the
        // fixture is destroyed.
        UiLib::SetLogSink([this](const std::wstring& line) { toolkit_lines_.push_back(line); });
        // Nobody is there to press a button, so message boxes take their first answer instead of
        // holding up the test.
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        log_ = new line_log;
        log_interface::instance()->attach(log_);
        // Port 0 lets the system pick a free port; the real one is read back through port() on the
        // next line.
        ASSERT_TRUE(server_.start(0)) << server_.last_error();
        start(L"127.0.0.1:" + std::to_wstring(server_.port()));
    }
    void TearDown() override {
        // Closing finishes through the event loop, so the window's disappearance is pumped for, up
        // to 2 seconds, before the manager stops.
        if (DlgWrapper* open = window()) open->Close(0);
        EXPECT_TRUE(uitest::pump_until([&] { return window() == nullptr; }, 2000));
        manager_.Stop();
        log_interface::instance()->detach();
        UiLib::SetLogSink({});
    }

    // Only prepares the manager; the login follows from opening a conference. The address is
    // captured by value because the callback outlives this call.
    void start(std::wstring server) {
        conf_context context;
        context.server_url = [server] { return server; };
        context.user_number = [] { return 1001; };
        context.user_name = [] { return std::wstring(L"张三"); };
        context.create_session = create_video_conf;
        context.windows = &windows_;
        manager_.Start(std::move(context));
    }
    // Looked up afresh on each call, so a closed window gives null and not a stale pointer.
    DlgWrapper* window() { return dynamic_cast<DlgWrapper*>(manager_.FindConfWindow(5, 7)); }
    MemberListItem* row(const std::wstring& user) { return window() ? window()->FindMemberItem(user) : nullptr; }
    // The user's row on the member page, laid out: a row makes its controls when first in view.
    MemberListItem* shown_row(const std::wstring& user) {
        if (!window()) return nullptr;
        window()->SelectListTab(false);
        window()->GetPaintManager().UpdateLayout();
        return row(user);
    }
    // Needs an open window. A control that does not exist counts as not shown.
    bool shows(const wchar_t* control) {
        UiLib::CControlUI* found = window()->GetPaintManager().FindControl(control);
        return found && found->IsVisible();
    }
    // Counts lines, not occurrences: a line holding the text twice adds 1.
    int toolkit_count(const std::wstring& text) {
        int count = 0;
        for (const std::wstring& line : toolkit_lines_) count += line.find(text) != std::wstring::npos;
        return count;
    }
    std::wstring language(const wchar_t* key) { return UiLib::CLanguageUI::GetString(L"meetroom", key).GetData(); }
    // The room Room001 made and entered by the window's user.
    int32_t enter_room() {
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
        // result; if creation fails, room may still be 0.
        int32_t room = 0;
        EXPECT_TRUE(manager_.CreateRoom(L"Room001", L"", room, true));
        EXPECT_TRUE(manager_.EnterRoom(room));
        return room;
    }
    // The pair 5/7's window signed in and in a room that `other` enters as 1002: both speak.
    void in_a_room_with(other_member& other) {
        // The window's user goes first because the other member needs the id of the room he makes.
        // A login result of 1 is not yet a login, hence the wait for id 1002 before entering. A
        // failed ASSERT leaves only this helper, not the calling test.
        conference_.open_conference(5, 7);
        ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
        const int32_t room = enter_room();
        ASSERT_EQ(other.session->login("1002", ("127.0.0.1:" + std::to_string(server_.port())).c_str()), 1);
        ASSERT_TRUE(uitest::pump_until([&] { return other.session->get_login_id() == 1002; }));
        ASSERT_EQ(other.session->enter_room(room), 1);
        ASSERT_TRUE(uitest::pump_until([&] { return row(L"1002") && row(L"1002")->GetState() == MEMBER_SPEAKING; }));
    }

    std::vector<std::wstring> toolkit_lines_;
    choosing_picker picker_;
    recording_chat chat_;
    recording_browser browser_;
    qel::glb::ilocal_search* search_ = nullptr;  // none: names of one state sort as they came
    // Returning false means the interface is not offered, as for the search while search_ is null.
    // Picker, chat and browser are the fixture's own members, whereas each request for the HTTP
    // client gets a new object.
    fake_host host_{[this](void** out, const std::wstring& module, const std::wstring& name) {
        if (module == qel::kx::module_ids::popkit && name == choosing_picker::interface_name) *out = &picker_;
        else if (module == qel::kx::module_ids::talkpane && name == recording_chat::interface_name) *out = &chat_;
        else if (module == qel::kx::module_ids::browser && name == recording_browser::interface_name) *out = &browser_;
        else if (module == qel::kx::module_ids::statebank && name == L"ilocal_search" && search_) *out = search_;
        else if (module == qel::kx::module_ids::httpwrap && name == qel::kx::interface_names::http_client_interface)
            *out = static_cast<qel::curl::http_client_interface*>(new qel::curl::http_client_impl);
        else return false;
        return true;
    }};
    line_log* log_ = nullptr;
    loopback::MeetingServer server_;
    UiLib::EventCenter events_;
    UiLib::EventCenter process_events_;
    ConfManager manager_{events_, process_events_};
    CameraRequest cameras_{events_};  // asks nothing until a test gives it the directory
    std::wstring image_folder_;       // none: invitations fetch no snapshot
    std::map<std::wstring, member_face> faces_{{L"1002", {L"李四", L""}}, {L"1003", {L"Alice", L""}}};
    // Built by a lambda called on the spot, from members declared above it, so the declaration
    // order matters. image_folder and lookup read their members at each call, so changes made
    // during a test take effect. An id missing from faces_ gives an empty face, and own_id must
    // match the user number in start().
    conference_windows windows_{[this] {
        conf_window_services services;
        services.manager = &manager_;
        services.events = &events_;
        services.host = &host_;
        services.cameras = &cameras_;
        services.image_folder = [this] { return image_folder_; };
        services.own_id = [] { return int64_t{1001}; };
        services.lookup = [this](const std::wstring& id) {
            const auto found = faces_.find(id);
            return found == faces_.end() ? member_face{} : found->second;
        };
        return services;
    }()};
    meetroomImpl conference_{manager_, windows_};
};

}  // namespace conf_window_fixture
