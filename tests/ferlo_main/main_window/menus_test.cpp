// The main window's menu items, command records, settings items and "new" tips over the real
// global data, with panel plug-ins (contacts, common dialogs, browser, settings) that record what
// the window asks of them.
#include <algorithm>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/process_mutex.h"
#include "ferlo_host/process_work.h"
#include "ferlo_host/tray_tool.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "main_window_tree.h"
#include "uilib/button.h"
#include "uilib/menu.h"
#include "uilib/process_windows.h"
#include "uitest/ui_driver.h"
#include "winport/named_mutex.h"

using namespace ferlo;
namespace events = qel::kx::events;

namespace {

class MainMenus : public MainWindowTree {
protected:
    qel::glb::icfg_mgr& settings() { return *data().cfg_mgr.get(); }
    void set_setting(int32_t qel::glb::icfg_mgr::*field, int32_t value) {
        settings().lock();
        settings().*field = value;
        settings().unlock();
    }
    int32_t setting(int32_t qel::glb::icfg_mgr::*field) {
        settings().lock();
        const int32_t value = settings().*field;
        settings().unlock();
        return value;
    }
    // What OnMenuItemInit makes of an item: unchecked, or checked with its mark.
    bool checked(const wchar_t* item) {
        UiLib::CMenuElementUI element;
        element.SetName(item);
        window->OnMenuItemInit(&element);
        return element.IsCheckItem() && element.GetChecked();
    }
    void run_command(int32_t command, const std::wstring& text) {
        const process_work_data record = make_process_work(command, 0, text);
        window->commands()->do_process_work(&record);
    }
    std::wstring setting_tip() {
        auto* button = dynamic_cast<UiLib::CButtonUI*>(find(L"main_setting"));
        return button ? button->GetForeImage().str() : L"(no button)";
    }
};

// Counts the posts of one event on a centre while it lives.
class event_counter {
public:
    event_counter(UiLib::EventCenter& centre, UiLib::UINT id)
        : centre_(centre),
          id_(id),
          handler_([this](UiLib::EventArgs& args) { values.push_back(args.wParam); }) {
        centre_.RegisterEvent(id_, &handler_);
    }
    ~event_counter() { centre_.RemoveEvent(id_, &handler_); }
    std::vector<UiLib::WPARAM> values;

private:
    UiLib::EventCenter& centre_;
    UiLib::UINT id_;
    UiLib::EventHandler handler_;
};

}  // namespace

TEST_F(MainMenus, InformationItemsReachTheirPlugins) {
    struct Case {
        const wchar_t* item;
        const char* line;  // what the plug-in records, once
    };
    const Case cases[] = {
        {L"menu_head_per_info", "popkit.dll show_user_card 10087 0"},
        {L"menu_head_modify", "popkit.dll show_head_edit ferlo_main"},
        {L"menu_add_friend", "peoplepane.dll set_search_mode 0"},
        {L"menu_create_tribe_common", "peoplepane.dll create_tribe parent=1 members=0 inner=0"},
        {L"menu_create_tribe_inner", "peoplepane.dll create_tribe parent=1 members=0 inner=1"},
    };
    for (const Case& c : cases) {
        window->OnMenuItemClick(c.item);
        EXPECT_EQ(recorded(c.line), 1u) << c.line;
    }
    // The log component writes to the same record from its own threads at any time: only the
    // plug-ins' lines count.
    const auto plugin_calls = [&] {
        const std::vector<std::string> lines = tree.record();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return !line.starts_with("log: "); });
    };
    const auto before = plugin_calls();
    for (const wchar_t* inert : {L"menu_disable_sound", L"menu_disable_flash", L"menu_status_lock",
                                 L"menu_search_linkman", L"menu_search_message", L"menu_unknown"})
        window->OnMenuItemClick(inert);
    window->OnMenuItemClick(nullptr);
    EXPECT_EQ(plugin_calls(), before) << "items without an action ask nothing";
}

TEST_F(MainMenus, SoundAndAlarmSwitchesFlipTheirSettingsAndCheckMarks) {
    using field = int32_t qel::glb::icfg_mgr::*;
    const field sound = &qel::glb::icfg_mgr::close_msg_sound;
    const field alarm = &qel::glb::icfg_mgr::close_msg_alarm;
    struct Case {
        const wchar_t* item;
        field setting;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {L"menu_close_msg_sound", sound, 0, 1}, {L"menu_close_msg_sound", sound, 1, 0},
        {L"menu_close_msg_sound", sound, 5, 1}, {L"menu_close_msg_alarm", alarm, 0, 1},
        {L"menu_close_msg_alarm", alarm, 1, 0}, {L"menu_close_msg_alarm", alarm, -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting == sound ? "sound " : "alarm ") << c.before);
        set_setting(c.setting, c.before);
        EXPECT_EQ(checked(c.item), c.before == 1) << "only 1 checks";
        event_counter toggled(UiLib::EventCenter::GetInstance(), 21268);
        event_counter changed(get_main_event_center(), events::EVT_CONFIG_CHANGED);
        tray_tool::instance().set_alarm_closed(c.after != 1);

        window->OnMenuItemClick(c.item);
        EXPECT_EQ(setting(c.setting), c.after);
        EXPECT_EQ(checked(c.item), c.after == 1);
        if (c.setting == sound) {
            EXPECT_TRUE(uitest::pump_until([&] { return !toggled.values.empty(); }));
            EXPECT_EQ(toggled.values, (std::vector<UiLib::WPARAM>{static_cast<UiLib::WPARAM>(c.after)}));
            EXPECT_TRUE(changed.values.empty());
        } else {
            EXPECT_EQ(changed.values, (std::vector<UiLib::WPARAM>{49})) << "sent at once";
            EXPECT_EQ(tray_tool::instance().alarm_closed(), c.after == 1) << "the tray follows";
            ASSERT_TRUE(uitest::pump_posted());
            EXPECT_TRUE(toggled.values.empty());
        }
    }
    UiLib::CMenuElementUI other;
    other.SetName(L"menu_head_per_info");
    window->OnMenuItemInit(&other);
    EXPECT_FALSE(other.IsCheckItem()) << "no switch, no mark";
}

TEST_F(MainMenus, CommandsReachTheirPluginsAndTheUserCache) {
    // A chat with a user the cache does not know: stored with the command's name, then opened.
    run_command(command_chat, L"chat?user_id=1001&inner_id=5&user_name=ann");
    EXPECT_EQ(recorded("talkpane.dll OpenChat 0 1001"), 1u);
    qel::glb::iuser_info* cached = nullptr;
    ASSERT_TRUE(data().user_lst_mgr->get_user_copy(1001, &cached, false));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(qel::kx::istr_text(cached->nickname), L"ann");
    cached->release();
    run_command(command_chat, L"chat?user_id=1002");
    EXPECT_EQ(recorded("talkpane.dll OpenChat"), 1u) << "no inner id, no chat";

    run_command(command_add_buddy, L"add_buddy?user_id=1001");
    EXPECT_EQ(recorded("peoplepane.dll show_search_buddy 1001"), 1u);
    run_command(command_open_video_meeting, L"openwin4video?entId=12");
    EXPECT_TRUE(logged("dlg_ferlo_main::do_process_work(): [webmeet], url[] empty"));
    set_web_url(L"qel_motuc_sphs_url", L"https://meet.example/");
    run_command(command_open_video_meeting, L"openwin4video?entId=12");
    EXPECT_EQ(recorded("browser.dll open_url https://meet.example/ 2 4 12 0 0"), 1u);
    run_command(command_open_video_meeting, L"openwin4video?entId=");
    EXPECT_TRUE(logged("dlg_ferlo_main::do_process_work(): [webmeet], entId empty"));
    EXPECT_EQ(recorded("browser.dll open_url"), 1u);
}

TEST_F(MainMenus, SettingsItemsZeroAndFiveReadTheIdleRuleAndStartMinimised) {
    EXPECT_EQ(window->login_auto_minsize(), 0);
    set_setting(&qel::glb::icfg_mgr::login_auto_minsize, 1);
    set_setting(&qel::glb::icfg_mgr::state_time, 7);
    set_setting(&qel::glb::icfg_mgr::state_unctrl_cancle_leave, 1);
    set_setting(&qel::glb::icfg_mgr::state_delay, 1);
    set_setting(&qel::glb::icfg_mgr::lock_by_unctrl, 1);
    set_setting(&qel::glb::icfg_mgr::state_display_busy, 1);
    get_main_event_center().SendEvent(events::EVT_CONFIG_CHANGED, 5, 0);
    const idle_settings& idle = window->presence().settings;
    EXPECT_EQ(idle.state_time, 7);
    EXPECT_EQ(idle.state_unctrl_cancle_leave, 1);
    EXPECT_EQ(idle.state_delay, 1);
    EXPECT_EQ(idle.lock_by_unctrl, 1);
    EXPECT_EQ(idle.state_display_busy, 1);
    EXPECT_EQ(window->login_auto_minsize(), 0) << "item 5 reads the idle settings only";

    // Item 0 reads both; other items neither.
    set_setting(&qel::glb::icfg_mgr::state_time, 3);
    get_main_event_center().SendEvent(events::EVT_CONFIG_CHANGED, 0, 0);
    EXPECT_EQ(window->presence().settings.state_time, 3);
    EXPECT_EQ(window->login_auto_minsize(), 1);
    for (int32_t other : {4, 44, 49}) {
        set_setting(&qel::glb::icfg_mgr::state_time, 9);
        get_main_event_center().SendEvent(events::EVT_CONFIG_CHANGED, static_cast<UiLib::WPARAM>(other), 0);
        EXPECT_EQ(window->presence().settings.state_time, 3) << other;
    }
}

TEST_F(MainMenus, TheSettingsButtonShowsTheNewVersionTip) {
    EXPECT_EQ(setting_tip(), L"") << "no newer version at the start";
    EXPECT_EQ(recorded("setting.dll refresh_new_version_tip"), 1u)
        << "the settings window's tip at the start";
    data().common_data_mgr->set_latest_version(L"999.0.0.0");
    window->update_setting_tip();
    EXPECT_EQ(setting_tip(), L"file='public/icon_tip/new_txt.png' dest='10,0,38,16'");
    EXPECT_EQ(recorded("setting.dll refresh_new_version_tip"), 2u);
    data().common_data_mgr->set_latest_version(L"0");
    window->update_setting_tip();
    EXPECT_EQ(setting_tip(), L"");
}

TEST_F(MainMenus, TheSettingsButtonAndThePopupsRequestOpenTheSettingsWindow) {
    ASSERT_TRUE(uitest::click(*window, pm(), L"main_setting"));
    EXPECT_EQ(recorded("setting.dll show_setting parent=ferlo_main 0"), 1u);
    get_main_event_center().SendEvent(events::EVT_SHOW_SETTING_PAGE, 1, 0);
    EXPECT_EQ(recorded("setting.dll show_setting parent=ferlo_main 1"), 1u) << "the page the event names";
}

TEST_F(MainMenus, AChangedAccountTakesItsLoggedInMutex) {
    process_mutex& mutexes = process_mutex::instance();
    for (const wchar_t* account : {L"alice", L"alice2"}) {
        qel::glb::iuser_mgr* users = data().user_mgr.get();
        users->lock();
        users->account->assign(account);
        users->unlock();
        get_main_event_center().SendEvent(events::EVT_USER_INFO_CHANGED, 0, 0);
        EXPECT_TRUE(winport::NamedMutex::is_held(mutexes.login_name(account))) << account;
    }
    EXPECT_FALSE(winport::NamedMutex::is_held(mutexes.login_name(L"alice")))
        << "the old account's is given up";
    mutexes.ReleaseAllProcessMutex();
}

TEST_F(MainMenus, StartMinimisedKeepsTheNextMainWindowHidden) {
    window->Close();
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    set_setting(&qel::glb::icfg_mgr::login_auto_minsize, 1);
    window = new dlg_ferlo_main;
    handle = window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    const auto starts = [&] {
        const std::vector<std::string> lines = log_lines();
        return std::count(lines.begin(), lines.end(), "dlg_ferlo_main: system-event thread started");
    };
    ASSERT_TRUE(uitest::pump_until([&] { return starts() == 2; }));
    EXPECT_EQ(window->login_auto_minsize(), 1);
    EXPECT_FALSE(UiLib::IsWindowVisible(handle)) << "the client starts in the tray";
}
