#include <QImage>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_list_item.h"
#include "ferlo_host/tray_services.h"
#include "ferlo_host/tray_tool.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/talkpane_interface.h"
#include "temp_folder.h"
#include "uilib/language.h"
#include "uilib/list.h"
#include "uilib/paint_manager.h"
#include "uilib/screen.h"
#include "uilib/tray_icon.h"
#include "uilib/window_impl_base.h"
#include "uitest/ui_driver.h"
#include "winport/sound.h"
#include "test_folders.h"

using namespace ferlo;

namespace {

const std::wstring dist_data =
    test_folders::dist(L"/data/");

// The global data and plug-ins as the tray sees them, with what it asked of them.
struct fake_services : tray_services {
    bool is_bound = true;
    uint32_t me = 10001;
    std::wstring my_name = L"李雷";
    int32_t my_presence = 0;
    int32_t open_chat_setting = 0, sound_off = 0, alarm_closed = 0;
    std::map<uint32_t, tray_group> tribes;
    // The notice centre's type shows and the type the message centre shows now.
    std::map<std::wstring, tray_type_show> shows;
    // The notice centre's type records and the account's folder of their icons.
    std::map<std::wstring, tray_notice_type> types;
    std::wstring image_folder;
    std::wstring selected_type;
    bool talkpane = true, pub_session = true;
    std::vector<std::wstring> calls;

    bool bound() override { return is_bound; }
    uint32_t user_id() override { return me; }
    std::wstring user_name() override { return my_name; }
    std::optional<int32_t> presence() override { return my_presence; }
    int32_t open_chat_dlg() override { return open_chat_setting; }
    int32_t close_msg_sound() override { return sound_off; }
    int32_t close_msg_alarm() override { return alarm_closed; }
    void save_close_msg_alarm(int32_t value) override { alarm_closed = value; }
    int32_t remind_interval_minutes() override { return 5; }
    std::optional<tray_person> find_person(const std::wstring& id) override {
        return tray_person{L"person " + id, dist_data + L"sys_face/1_a.png"};
    }
    std::optional<tray_group> find_tribe(uint32_t id) override {
        auto found = tribes.find(id);
        return found == tribes.end() ? std::nullopt : std::optional(found->second);
    }
    std::wstring member_name(uint32_t, const std::wstring&) override { return L"张三"; }
    std::optional<std::wstring> convert_uid_tokens(int32_t, const std::wstring&,
                                                   const std::wstring&) override {
        return std::nullopt;
    }
    std::optional<tray_type_show> type_show(const std::wstring& code) override {
        auto found = shows.find(code);
        return found == shows.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<tray_type_show> all_type_shows() override { return {}; }
    std::optional<tray_notice_type> notice_type(const std::wstring& code) override {
        auto found = types.find(code);
        return found == types.end() ? std::nullopt : std::optional(found->second);
    }
    int32_t unread_count_by_type(const std::wstring& code) override {
        auto found = shows.find(code);
        return found == shows.end() ? 0 : found->second.count;
    }
    void set_notice_read(const std::wstring& code) override { calls.push_back(L"read " + code); }
    std::wstring data_folder() override { return dist_data; }
    std::wstring busi_image_folder() override { return image_folder; }
    bool open_chat(int32_t type, const std::wstring& id) override {
        calls.push_back(L"open " + std::to_wstring(type) + L" " + id);
        return talkpane;
    }
    bool reset_unread_count(int32_t type, const std::wstring& id) override {
        calls.push_back(L"reset " + std::to_wstring(type) + L" " + id);
        return talkpane;
    }
    bool has_talkpane() override { return talkpane; }
    bool has_message_centre() override { return true; }
    std::optional<bool> is_notice_selected(const std::wstring& code) override {
        return code == selected_type;
    }
    bool show_notice(const std::wstring&) override { return true; }
    bool has_pub_session() override { return pub_session; }
    void clear_session_badge(uint32_t id, uint32_t type) override {
        calls.push_back(L"badge " + std::to_wstring(id) + L" " + std::to_wstring(type));
    }
    void dispatch_pop_all() override {}
    void dispatch_notice_read(const std::wstring&) override {}
};

UiLib::CControlUI* find_in(UiLib::CControlUI* root, const wchar_t* name) {
    if (!root) return nullptr;
    if (root->GetName() == name) return root;
    if (auto* container = dynamic_cast<UiLib::CContainerUI*>(root)) {
        for (int i = 0; i < container->GetCount(); ++i)
            if (auto* found = find_in(container->GetItemAt(i), name)) return found;
    }
    return nullptr;
}

class owner_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"tray_owner"; }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"<Window size=\"10,10\"><Control/></Window>"; }
};

class tray : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetInstance(nullptr);
        UiLib::CPaintManagerUI::SetResourcePath((dist_data + L"skins/").c_str());
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        set_tray_services(services);
        winport::set_sound_sink(sound);
        owner.Create(nullptr, L"owner", 0, 0);
        ASSERT_TRUE(tool().add_icon(owner));
    }
    void TearDown() override {
        tool().delete_icon();
        const UiLib::HWND handle = owner.GetHWND();
        owner.Close();
        // The window closes by posted steps: gone before the next case makes its own.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
        winport::set_sound_sink(nullptr);
        set_tray_services(nullptr);
        UiLib::ClearScreenGeometry();
    }
    static tray_tool& tool() { return tray_tool::instance(); }
    dlg_tray_msg_list& list() { return *tool().list(); }
    UiLib::RecordingTray::Icon icon() const {
        auto icons = recording.icons();
        return icons.empty() ? UiLib::RecordingTray::Icon{} : icons.front();
    }
    static std::wstring file_name(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }
    void chat(int32_t type, const std::wstring& id, int64_t time, int32_t count = 1, bool at_me = false,
              int64_t recall = 0) {
        auto notice = std::make_shared<qel::talkpane::tray_notice>();
        notice->chat_type = type;
        notice->session_id = id;
        notice->sender_id = L"20002";
        notice->text = L"你好";
        notice->unread_count = count;
        notice->time = time;
        notice->mentions_me = at_me;
        notice->recall_value = recall;
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY, 0, 0, notice);
    }

    UiLib::RecordingTray recording;
    std::shared_ptr<fake_services> services = std::make_shared<fake_services>();
    std::shared_ptr<winport::RecordingSoundSink> sound = std::make_shared<winport::RecordingSoundSink>();
    owner_window owner;
};

TEST_F(tray, PresenceShowsItsIconAndTheTipNamesTheUserAndTheAlarm) {
    struct Case {
        int32_t presence;
        const wchar_t* file;
    };
    for (const Case& c : {Case{0, L"online.ico"}, Case{1, L"busy.ico"}, Case{2, L"leave.ico"},
                          Case{3, L"hide.ico"}, Case{4, L"offline.ico"}}) {
        services->my_presence = c.presence;
        tool().sync_status_icon();
        EXPECT_EQ(file_name(icon().icon_file), c.file) << c.presence;
        if (c.presence == 4)
            EXPECT_EQ(icon().tip, L"Mirvo：未登录\n消息提醒：已开启");
        else
            EXPECT_EQ(icon().tip, L"Mirvo：李雷(10001)\n消息提醒：已开启") << c.presence;
    }
    services->my_presence = 7;
    services->alarm_closed = 1;
    tool().sync_status_icon();
    EXPECT_EQ(file_name(icon().icon_file), L"offline.ico") << "7 leaves the icon";
    services->my_presence = 0;
    tool().sync_status_icon();
    EXPECT_EQ(icon().tip, L"Mirvo：李雷(10001)\n消息提醒：已关闭");
}

TEST_F(tray, AWaitingChatBlinksTheSenderAndTheAlarmOffShowsTheMessageIcon) {
    services->my_presence = 0;
    tool().sync_status_icon();
    chat(qel::e_single_chat, L"20002", 100);
    ASSERT_EQ(list().visible_count(), 1);
    tool().on_blink_timer();
    EXPECT_EQ(file_name(icon().icon_file), L"1_a.png");
    EXPECT_EQ(icon().tip, L"");
    tool().on_blink_timer();
    EXPECT_EQ(icon().icon_file, L"");
    EXPECT_EQ(icon().tip, L"");

    tool().set_alarm_closed(true);
    tool().on_blink_timer();
    EXPECT_EQ(file_name(icon().icon_file), L"msg.ico");
    tool().set_status_icon(2);
    EXPECT_EQ(file_name(icon().icon_file), L"msg.ico") << "presence waits for the next tick";
    tool().set_status_icon(1);
    tool().on_blink_timer();
    EXPECT_EQ(file_name(icon().icon_file), L"offline.ico") << "offline stays";

    // The tray comes back: the icon is added again and the entries stay.
    recording.restart();
    EXPECT_TRUE(recording.icons().empty());
    ASSERT_TRUE(tool().add_icon(owner));
    EXPECT_EQ(list().visible_count(), 1);

    tool().set_alarm_closed(false);
    tool().open_first();
    EXPECT_EQ(services->calls.back(), L"open 0 20002");
    services->my_presence = 0;
    tool().on_blink_timer();
    EXPECT_EQ(file_name(icon().icon_file), L"offline.ico");
    EXPECT_EQ(icon().tip, L"Mirvo：李雷(10001)\n消息提醒：已开启") << "presence and tip back";
}

// An icon added again shows the presence, so its blink starts over with the sender's picture,
// whatever the phase was when the tray went.
TEST_F(tray, ABlinkStartsWithTheSenderAgainOnceTheTrayCameBack) {
    services->my_presence = 0;
    tool().sync_status_icon();
    chat(qel::e_single_chat, L"20002", 100);
    tool().on_blink_timer();
    ASSERT_EQ(file_name(icon().icon_file), L"1_a.png");
    recording.restart();
    ASSERT_TRUE(tool().add_icon(owner));
    tool().on_blink_timer();
    EXPECT_EQ(file_name(icon().icon_file), L"1_a.png");
}

TEST_F(tray, PushesFollowTheirRules) {
    services->tribes = {{501, {L"一群", L"", 1}},
                        {502, {L"二群", L"", -1}},
                        {503, {L"三群", L"", 0}},
                        {504, {L"四群", L"", 2}}};
    struct Case {
        const char* what;
        int32_t type;
        const wchar_t* id;
        bool at_me;
        bool listed;
    };
    const Case cases[] = {
        {"own id", qel::e_single_chat, L"10001", false, false},
        {"device chat", qel::e_d2d_chat, L"30003", false, false},
        {"buddy", qel::e_single_chat, L"20002", false, true},
        {"reminder 1", qel::e_tribe_chat, L"501", false, true},
        {"reminder -1", qel::e_tribe_chat, L"502", false, true},
        {"reminder 0", qel::e_tribe_chat, L"503", false, false},
        {"reminder 0 at me", qel::e_tribe_chat, L"503", true, true},
        {"reminder 2", qel::e_tribe_chat, L"504", true, false},
    };
    int64_t time = 10;
    for (const Case& c : cases) {
        chat(c.type, c.id, ++time, 1, c.at_me);
        bool found = false;
        for (const auto& e : list().entries()) found = found || (e->type == c.type && e->id == c.id);
        EXPECT_EQ(found, c.listed) << c.what;
    }
    EXPECT_NE(std::find(services->calls.begin(), services->calls.end(), L"open 4 30003"),
              services->calls.end())
        << "the device chat opens at once";
    const auto& front = list().entries().front();
    EXPECT_EQ(front->id, L"503");
    EXPECT_EQ(front->muted, 1);
    // A later message of the muted tribe without a mention still updates it: it has an entry.
    chat(qel::e_tribe_chat, L"503", 100, 3);
    EXPECT_EQ(list().entries().front()->unread_count, 3);
    // Older: only the count; a recall older than the entry: nothing.
    chat(qel::e_tribe_chat, L"503", 50, 7);
    EXPECT_EQ(list().entries().front()->unread_count, 7);
    EXPECT_EQ(list().entries().front()->time, 100);
    chat(qel::e_tribe_chat, L"503", 200, 9, false, 60);
    EXPECT_EQ(list().entries().front()->unread_count, 7);
    // With the open-chat setting nothing new is listed.
    services->open_chat_setting = 1;
    chat(qel::e_single_chat, L"20009", 300);
    EXPECT_EQ(list().entries().front()->id, L"503");
    // One play per accepted push.
    EXPECT_EQ(sound->play_count("sound/newmsg.wav"), 5);
    EXPECT_EQ(sound->requests().front().flags,
              winport::SND_FILENAME | winport::SND_NOSTOP | winport::SND_ASYNC);
}

TEST_F(tray, SoundIsOffWithTheSettingAndTheReminderReplaysIt) {
    services->sound_off = 1;
    chat(qel::e_single_chat, L"20002", 1);
    EXPECT_EQ(sound->play_count(), 0);
    uitest::TimerScale fast(0.001);
    list().set_remind(true);
    EXPECT_TRUE(uitest::pump_until([&] { return sound->play_count() >= 1; }, 3000)) << "5 minutes scaled";
    list().set_remind(false);
}

TEST_F(tray, TheListIsPlacedBesideTheTaskbarOnEachSide) {
    struct Case {
        const char* side;
        UiLib::RECT taskbar;
        UiLib::POINT at;
    };
    const int w = 260, h = 200;
    const Case cases[] = {
        {"bottom", {0, 1040, 1920, 1080}, {500 - 130, 1080 - 40 - h}},
        {"top", {0, 0, 1920, 30}, {370, 30}},
        {"left", {0, 0, 64, 1080}, {66, 1080 - h - 2}},
        {"right", {1860, 0, 1920, 1080}, {1920 - 60 - w - 2, 1080 - h - 2}},
    };
    for (const Case& c : cases) {
        const UiLib::POINT at = tray_list_place(c.taskbar, 1920, 1080, 500, w, h);
        EXPECT_EQ(at.x, c.at.x) << c.side;
        EXPECT_EQ(at.y, c.at.y) << c.side;
    }
    EXPECT_EQ(tray_list_place({0, 1040, 1920, 1080}, 1920, 1080, 1900, w, h).x, 1920 - w) << "kept on screen";
}

TEST_F(tray, ElevenEntriesGiveTenRowsOfHeight) {
    for (int i = 0; i < 11; ++i) chat(qel::e_single_chat, std::to_wstring(20010 + i), 100 + i);
    list().refresh_and_place();
    ASSERT_EQ(list().rows()->GetCount(), 11);
    const int base = 32 + 32 + 1;
    EXPECT_EQ(list().cal_dlg_height(11), 10 * 48 + base + 1);
    EXPECT_EQ(list().cal_dlg_height(0), base);
}

TEST_F(tray, IgnoreAllClearsBadgesOnlyWithTheSessionService) {
    services->tribes = {{501, {L"一群", L"", 1}}};
    chat(qel::e_single_chat, L"20002", 1);
    chat(qel::e_tribe_chat, L"501", 2);
    services->pub_session = false;
    list().pop_all_msg(false);
    EXPECT_EQ(list().entries().size(), 2u) << "every entry stays";
    services->pub_session = true;
    services->calls.clear();
    list().pop_all_msg(false);
    EXPECT_TRUE(list().entries().empty());
    EXPECT_EQ(services->calls, (std::vector<std::wstring>{L"reset 3 501", L"badge 501 2", L"reset 0 20002",
                                                          L"badge 20002 1"}));
}

TEST_F(tray, ATrayClickWithAnEntryShowsTheListWhichHidesAfterTheCursorLeft) {
    UiLib::SetScreenGeometry({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    chat(qel::e_single_chat, L"20002", 1);
    UiLib::SetCursorPos(500, 1060);
    tool().on_mouse_move();
    EXPECT_TRUE(list().GetWidget()->isVisible());
    EXPECT_EQ(list().GetWidget()->geometry().bottom() + 1, 1040);
    UiLib::SetCursorPos(100, 100);
    tool().on_blink_timer();
    tool().on_leave_timer();
    EXPECT_FALSE(list().GetWidget()->isVisible());
}

TEST_F(tray, RowsShowBadgesMentionsAndShortenedLines) {
    EXPECT_EQ(tray_list_item_chat::shorten(std::wstring(65, L'字')), std::wstring(64, L'字') + L"...");
    EXPECT_EQ(tray_list_item_chat::shorten(std::wstring(64, L'字')), std::wstring(64, L'字'));
    services->tribes = {{501, {L"一群", L"", 0}}};
    struct Case {
        int32_t count;
        const wchar_t* text;
        int width;
    };
    for (const Case& c :
         {Case{5, L"5", 16}, Case{42, L"42", 24}, Case{99, L"99", 24}, Case{100, L"99+", 32}}) {
        chat(qel::e_tribe_chat, L"501", 10 + c.count, c.count, true);
        list().refresh_and_place();
        auto* row = dynamic_cast<tray_list_item_chat*>(list().rows()->GetItemAt(0));
        ASSERT_NE(row, nullptr);
        auto* badge = find_in(row, L"tray_msg_count");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->GetText(), c.text);
        EXPECT_EQ(badge->GetFixedWidth(), c.width) << c.count;
        auto* last = find_in(row, L"tray_last");
        EXPECT_EQ(last->GetText(), L"张三：你好");
        EXPECT_TRUE(find_in(row, L"lab_at_me")->IsVisible());
    }
}

}  // namespace

TEST_F(tray, NoticeEventsListTheirTypesAndACountOfZeroRemovesTheEntry) {
    services->shows = {{L"friend", {L"friend", L"好友通知", L"加好友", 2, 10, false}},
                       {L"approve_evt", {L"approve_evt", L"审批事件", L"x", 1, 11, false}},
                       {L"oa_approve", {L"oa_approve", L"oa_approve", L"请假申请", 120, 12, true}}};
    services->types = {{L"oa_approve", {L"审批", L""}}};
    const auto notify = [](UiLib::UINT event, const wchar_t* code) {
        qel::kx::str_impl text;
        text.assign(code);
        get_main_event_center().SendEvent(event, reinterpret_cast<UiLib::WPARAM>(&text), 0);
    };
    const auto listed = [&](int32_t type, const std::wstring& id) {
        const auto& all = list().entries();
        return std::any_of(all.begin(), all.end(),
                           [&](const auto& e) { return e->type == type && e->id == id; });
    };
    using qel::kx::events::WM_GLB_BIZ_LAST_CONTENT;
    using qel::kx::events::WM_GLB_EVENT_LAST_CONTENT;
    notify(WM_GLB_EVENT_LAST_CONTENT, L"friend");
    notify(WM_GLB_EVENT_LAST_CONTENT, L"approve_evt");
    notify(WM_GLB_BIZ_LAST_CONTENT, L"oa_approve");
    EXPECT_TRUE(listed(qel::e_sys_msg, L"friend"));
    EXPECT_FALSE(listed(qel::e_sys_msg, L"approve_evt")) << "a system type other than friend, group, enter";
    ASSERT_TRUE(listed(qel::e_busi_notice, L"oa_approve"));
    list().refresh_and_place();
    auto* business = list().rows()->GetItemAt(0);
    EXPECT_EQ(find_in(business, L"tray_msg_count")->GetText(), L"99+");
    EXPECT_EQ(find_in(business, L"tray_name")->GetText(), L"审批");

    services->selected_type = L"oa_approve";
    services->shows[L"oa_approve"].count = 0;
    notify(WM_GLB_BIZ_LAST_CONTENT, L"oa_approve");
    EXPECT_TRUE(listed(qel::e_busi_notice, L"oa_approve")) << "the user looks at that type: nothing changes";
    services->selected_type.clear();
    for (auto [event, type, code] : {std::tuple{WM_GLB_BIZ_LAST_CONTENT, qel::e_busi_notice, L"oa_approve"},
                                     std::tuple{WM_GLB_EVENT_LAST_CONTENT, qel::e_sys_msg, L"friend"}}) {
        services->shows[code].count = 0;
        notify(event, code);
        EXPECT_FALSE(listed(type, code)) << "a count of 0 removes the entry";
    }
}

TEST_F(tray, NoticeRowsTakeTheTypesNameAndIconElseTheDefaultPictures) {
    // The account keeps a type's icon under the MD5 of its address.
    TempFolder images;
    services->image_folder = images.path().wstring() + L"/";
    const std::filesystem::path kept = images.path() / "a0b884f7b3b475856b14687ff5ae9353.png";
    const std::wstring third_app_16 = dist_data + L"icon/busi_notice/third_app_16.png";
    const std::wstring third_app_34 = dist_data + L"icon/busi_notice/third_app_34.png";
    struct Case {
        const wchar_t* code;
        std::optional<tray_notice_type> type;
        // What the kept file holds: nothing (no file), a picture, or bytes that are none.
        enum { none, picture, broken } file;
        const wchar_t* name;
        bool own_icon;
    };
    const std::wstring address = L"http://img.example/oa_approve.png";
    const Case cases[] = {
        {L"t_icon", tray_notice_type{L"审批", address}, Case::picture, L"审批", true},
        {L"t_no_file", tray_notice_type{L"请假", address}, Case::none, L"请假", false},
        {L"t_broken", tray_notice_type{L"报销", address}, Case::broken, L"报销", false},
        {L"t_no_icon", tray_notice_type{L"公告", L""}, Case::picture, L"公告", false},
        {L"t_unknown", std::nullopt, Case::picture, L"shown name", false},
    };
    for (const std::wstring& picture : {third_app_16, third_app_34})
        ASSERT_TRUE(std::filesystem::exists(picture)) << "the default pictures are in the install tree";
    int64_t time = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(c.code).string());
        std::filesystem::remove(kept);
        if (c.file == Case::picture) {
            QImage icon(34, 34, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            ASSERT_TRUE(icon.save(QString::fromStdString(kept.string()), "PNG"));
        } else if (c.file == Case::broken) {
            std::ofstream(kept) << "not a picture";
        }
        services->types.clear();
        if (c.type) services->types[c.code] = *c.type;
        services->shows[c.code] = {c.code, L"shown name", L"内容", 1, ++time, true};
        list().push_busi_notice(c.code, L"shown name", L"内容", time);
        const auto& entries = list().entries();
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->id == c.code; });
        ASSERT_NE(entry, entries.end());
        EXPECT_EQ((*entry)->name, c.name);
        EXPECT_EQ((*entry)->small_icon, c.own_icon ? kept.wstring() : third_app_16);
        EXPECT_EQ((*entry)->large_icon, c.own_icon ? kept.wstring() : third_app_34);
    }

    // An icon fetched later replaces both pictures of the rows of its type only; an event without
    // a code or a file changes nothing.
    const auto icon_ready = [](const wchar_t* code, const wchar_t* file) {
        qel::kx::str_impl code_text, file_text;
        code_text.assign(code);
        file_text.assign(file);
        get_main_event_center().SendEvent(qel::kx::events::EVT_NOTICE_TYPE_ICON_READY,
                                          reinterpret_cast<UiLib::WPARAM>(&code_text),
                                          reinterpret_cast<UiLib::LPARAM>(&file_text));
    };
    const auto icons_of = [&](const wchar_t* code) {
        for (const auto& e : list().entries())
            if (e->id == code) return e->small_icon + L"|" + e->large_icon;
        return std::wstring(L"<none>");
    };
    icon_ready(L"t_no_file", L"");
    icon_ready(L"", L"/icons/fetched.png");
    EXPECT_EQ(icons_of(L"t_no_file"), third_app_16 + L"|" + third_app_34);
    icon_ready(L"t_no_file", L"/icons/fetched.png");
    EXPECT_EQ(icons_of(L"t_no_file"), L"/icons/fetched.png|/icons/fetched.png");
    EXPECT_EQ(icons_of(L"t_broken"), third_app_16 + L"|" + third_app_34);

    // A group not known yet: hidden, with the default group pictures of the install tree.
    chat(qel::e_tribe_chat, L"777", ++time);
    const auto& entries = list().entries();
    const auto group =
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e->id == L"777"; });
    ASSERT_NE(group, entries.end());
    EXPECT_FALSE((*group)->visible);
    for (const std::wstring& picture : {(*group)->small_icon, (*group)->large_icon})
        EXPECT_TRUE(std::filesystem::exists(picture)) << std::filesystem::path(picture).string();
}

TEST_F(tray, AChatsSummaryListsItOnlyWhileItsWindowIsClosedAndMessagesWait) {
    struct Case {
        bool shown;
        int32_t count;
        bool listed;
    };
    for (const Case& c : {Case{true, 2, false}, Case{false, 0, false}, Case{false, 2, true}}) {
        auto summary = std::make_shared<qel::talkpane::session_summary>();
        summary->shown = c.shown;
        summary->chat_type = qel::e_single_chat;
        summary->session_id = L"30003";
        summary->sender_id = L"30003";
        summary->text = L"在吗";
        summary->unread_count = c.count;
        summary->time = 50;
        summary->kind = 1;
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_SESSION_UNREAD_CLEARED, 0, 0,
                                                    summary);
        ASSERT_EQ(list().entries().size(), c.listed ? 1u : 0u) << c.shown << " " << c.count;
    }
    const tray_msg_info& entry = *list().entries().front();
    EXPECT_EQ(entry.content, L"在吗");
    EXPECT_EQ(entry.unread_count, 2);
    EXPECT_TRUE(entry.at_me) << "the summary's kind byte is the at-me flag";
}

TEST_F(tray, AConversationOpenedInTheChatWindowLeavesTheList) {
    chat(qel::e_single_chat, L"30003", 50);
    chat(qel::e_tribe_chat, L"30003", 60);
    ASSERT_EQ(list().entries().size(), 2u);
    UiLib::EventCenter::GetInstance().SendEvent(
        qel::kx::ui_events::EVT_RECENT_CONTACT_REMOVED, 0, 0,
        std::make_shared<qel::talkpane::recent_contact_removed>(
            qel::talkpane::recent_contact_removed{L"30003", qel::e_tribe_chat}));
    ASSERT_EQ(list().entries().size(), 1u) << "only the entry of that type and id goes";
    EXPECT_EQ(list().entries().front()->type, qel::e_single_chat);
}
