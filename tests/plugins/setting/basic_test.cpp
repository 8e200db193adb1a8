// The basic page over the real global data and data store: each control writes its key and
// posts its item, the login controls change the newest saved login, the announcement list, the
// autostart entry, the receive folder and the main window's sound switch.
#include <QFileDialog>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "pages_tree.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/event_center.h"
#include "uilib/list.h"
#include "uilib/message_box.h"
#include "uilib/spin.h"
#include "uitest/file_dialog_answer.h"
#include "uitest/ui_driver.h"

namespace {

namespace fs = std::filesystem;
using field = int32_t qel::glb::icfg_mgr::*;
using qel::glb::icfg_mgr;

class SettingBasic : public PagesTree {
protected:
    static UiLib::COptionUI* option(UiLib::WindowImplBase& window, const wchar_t* name) {
        return dynamic_cast<UiLib::COptionUI*>(part(window, name));
    }
    static void toggle(UiLib::WindowImplBase& window, const wchar_t* name) {
        UiLib::COptionUI* box = option(window, name);
        ASSERT_NE(box, nullptr) << name;
        box->Selected(box->GetGroup().IsEmpty() ? !box->IsSelected() : true);
    }
    static void choose(UiLib::WindowImplBase& window, const wchar_t* name, int index) {
        ASSERT_TRUE(dynamic_cast<UiLib::CComboUI*>(part(window, name))->SelectItem(index)) << name;
    }
    static int rows(UiLib::WindowImplBase& window) {
        return dynamic_cast<UiLib::CListUI*>(part(window, L"choose_list_user"))->GetCount();
    }
    fs::path autostart_file() const { return tree.home() / ".config/autostart/Mirvo.desktop"; }
    std::vector<std::string> notify_ids() {
        std::vector<std::string> ids;
        qel::kx::istr2str_map* map = data().online_notify_mgr->get_map();
        for (map->move_first(); !map->is_end(); map->move_next())
            ids.push_back(qel::kx::utility::wide_to_utf8(map->key()));
        return ids;
    }
};

}  // namespace

TEST_F(SettingBasic, EachControlWritesItsKeyAndPostsItsItem) {
    struct Case {
        const char* step;
        std::function<void(UiLib::WindowImplBase&)> act;
        field key;
        int32_t value;
        std::vector<int32_t> posted;
    };
    auto notify = [](const wchar_t* type) {
        return [type](UiLib::WindowImplBase& w) {
            auto* spin = dynamic_cast<UiLib::CSpinUI*>(part(w, L"spin_delay_min"));
            spin->SetValue(12);
            w.GetPaintManager().SendNotify(spin, type);
        };
    };
    const Case cases[] = {
        {"check_delay_action",
         [](auto& w) { toggle(w, L"check_delay_action"); },
         &icfg_mgr::state_unctrl_cancle_leave,
         0,
         {5}},
        {"radio_auto_lock",
         [](auto& w) { toggle(w, L"radio_auto_lock"); },
         &icfg_mgr::lock_by_unctrl,
         1,
         {5}},
        {"combo_delay_status 1",
         [](auto& w) { choose(w, L"combo_delay_status", 1); },
         &icfg_mgr::state_display_busy,
         1,
         {5}},
        {"combo_delay_status 0",
         [](auto& w) { choose(w, L"combo_delay_status", 0); },
         &icfg_mgr::state_display_busy,
         2,
         {5}},
        {"spin valuechanged", notify(L"valuechanged"), &icfg_mgr::state_time, 12, {5}},
        {"spin killfocus", notify(L"killfocus"), &icfg_mgr::state_time, 12, {5}},
        {"check_close_msg_sound cleared",
         [](auto& w) { toggle(w, L"check_close_msg_sound"); },
         &icfg_mgr::close_msg_sound,
         1,
         {44}},
        {"check_close_msg_sound ticked",
         [](auto& w) { toggle(w, L"check_close_msg_sound"); },
         &icfg_mgr::close_msg_sound,
         0,
         {44}},
        {"check_unread_msg_remind",
         [](auto& w) { toggle(w, L"check_unread_msg_remind"); },
         &icfg_mgr::unread_msg_remind,
         1,
         {45}},
        {"combo_langurage", [](auto& w) { choose(w, L"combo_langurage", 0); }, nullptr, 0, {9}},
        {"check_auto_minsize",
         [](auto& w) { toggle(w, L"check_auto_minsize"); },
         &icfg_mgr::login_auto_minsize,
         1,
         {}},
        {"check_auto_popwnd",
         [](auto& w) { toggle(w, L"check_auto_popwnd"); },
         &icfg_mgr::open_chat_dlg,
         1,
         {}},
        {"check_auto_pop_busi_notice",
         [](auto& w) { toggle(w, L"check_auto_pop_busi_notice"); },
         &icfg_mgr::pop_busi_notice,
         0,
         {}},
        {"check_show_history",
         [](auto& w) { toggle(w, L"check_show_history"); },
         &icfg_mgr::open_chat_show_history,
         0,
         {}},
        {"check_auto_reciv_total",
         [](auto& w) { toggle(w, L"check_auto_reciv_total"); },
         &icfg_mgr::recv_file_all,
         1,
         {}},
        {"check_auto_reciv_colleague",
         [](auto& w) { toggle(w, L"check_auto_reciv_colleague"); },
         &icfg_mgr::recv_file_colleauge,
         1,
         {}},
        {"check_auto_reciv_friend",
         [](auto& w) { toggle(w, L"check_auto_reciv_friend"); },
         &icfg_mgr::recv_file_friend,
         1,
         {}},
    };
    // The language combo's row is selected already: the case above selects it again after this.
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        EXPECT_TRUE(part(window, L"spin_delay_min")->IsEnabled());
        EXPECT_TRUE(option(window, L"check_close_msg_sound")->IsSelected());
        EXPECT_TRUE(part(window, L"check_unread_msg_remind")->IsEnabled());
        dynamic_cast<UiLib::CComboUI*>(part(window, L"combo_langurage"))->SelectItem(-1);
        settle_posts();
        for (const Case& c : cases) {
            items.clear();
            c.act(window);
            settle_posts();
            EXPECT_EQ(items, c.posted) << c.step;
            if (c.key) {
                EXPECT_EQ(setting(c.key), c.value) << c.step;
            }
            if (std::string(c.step) == "check_delay_action") {
                for (const wchar_t* name : {L"spin_delay_min", L"radio_delay_status", L"combo_delay_status"})
                    EXPECT_FALSE(part(window, name)->IsEnabled()) << name;
                toggle(window, L"check_delay_action");
                EXPECT_TRUE(part(window, L"combo_delay_status")->IsEnabled());
                EXPECT_TRUE(uitest::pump_until([&] { return items.size() == 2; })) << "its item again";
            }
            if (std::string(c.step) == "radio_auto_lock") {
                EXPECT_EQ(setting(&icfg_mgr::state_delay), 0);
                EXPECT_FALSE(part(window, L"combo_delay_status")->IsEnabled());
            }
            if (std::string(c.step).starts_with("check_close_msg_sound")) {
                EXPECT_EQ(part(window, L"check_unread_msg_remind")->IsEnabled(), c.value == 0) << c.step;
            }
        }
        close_by_escape(window);
    });
    // The window's close wrote the settings to the user database (the values as the steps left
    // them, taken before any reload).
    std::vector<std::pair<field, int32_t>> final_values;
    for (const Case& c : cases)
        if (c.key) final_values.emplace_back(c.key, setting(c.key));
    for (const auto& [key, value] : final_values) EXPECT_TRUE(stored(key, value)) << value;
    EXPECT_TRUE(stored(&icfg_mgr::lock_by_unctrl, 1));
}

TEST_F(SettingBasic, TheLoginControlsChangeTheNewestSavedLogin) {
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        toggle(window, L"check_auto_login");
        choose(window, L"combo_login_status", 2);
        EXPECT_EQ(newest_login(), std::make_pair(-1, -1)) << "without a saved login nothing is written";
        close_by_escape(window);
    });
    save_login(0, 0, 1);
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        EXPECT_FALSE(option(window, L"check_auto_login")->IsSelected());
        items.clear();
        toggle(window, L"check_auto_login");
        choose(window, L"combo_login_status", 3);
        EXPECT_TRUE(uitest::pump_until([&] { return newest_login() == std::make_pair(1, 3); }));
        EXPECT_TRUE(items.empty());
        close_by_escape(window);
    });
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        EXPECT_TRUE(option(window, L"check_auto_login")->IsSelected());
        EXPECT_EQ(dynamic_cast<UiLib::CComboUI*>(part(window, L"combo_login_status"))->GetCurSel(), 3);
        close_by_escape(window);
    });
}

TEST_F(SettingBasic, TheAnnouncementRadiosShowTheListAndStoreTheirValue) {
    cache_user(2001, L"ann");
    data().online_notify_mgr->add_user(L"2001", L"ann", 0);
    data().online_notify_mgr->add_user(L"2002", L"bob", 0);  // not in the cache
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        UiLib::CControlUI* layout = part(window, L"layout_online_tips");
        for (int round = 0; round < 2; ++round) {
            toggle(window, L"radio_limit_tips");
            EXPECT_EQ(setting(&icfg_mgr::online_notify), 2);
            EXPECT_TRUE(part(window, L"layout_list_friends")->IsVisible());
            EXPECT_EQ(layout->GetFixedHeight(), 260);
            EXPECT_EQ(rows(window), 1) << "each cached user once, round " << round;
            const std::pair<const wchar_t*, int32_t> others[] = {{L"radio_off_online_tips", 0},
                                                                 {L"radio_group_member_tips", 4},
                                                                 {L"radio_total_friend_tips", 3},
                                                                 {L"radio_friend_group_tips", 1}};
            for (const auto& [radio, value] : others) {
                toggle(window, radio);
                EXPECT_EQ(setting(&icfg_mgr::online_notify), value);
                EXPECT_FALSE(part(window, L"layout_list_friends")->IsVisible());
                EXPECT_EQ(layout->GetFixedHeight(), 130);
            }
        }
        EXPECT_EQ(notify_ids().size(), 2u) << "the uncached user keeps the entry";
        close_by_escape(window);
    });
}

TEST_F(SettingBasic, ThePickersAnswerReplacesTheListAndARowsDeleteRemovesItsUser) {
    cache_user(2001, L"ann");
    cache_user(2003, L"cat");
    data().online_notify_mgr->add_user(L"2001", L"ann", 0);
    set_setting(&icfg_mgr::online_notify, 2);
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(rows(window), 1);
        UiLib::CControlUI* add = part(window, L"btn_add_tips");
        unsetenv("HOST_TEST_PICKED");
        window.GetPaintManager().SendNotify(add, L"click");
        EXPECT_EQ(recorded("popkit.dll choose_users dlg_setting [2001=ann] 15 1 -1 1 0 1"), 1u);
        EXPECT_EQ(notify_ids(), std::vector<std::string>{"2001"}) << "a cancel keeps the list";
        setenv("HOST_TEST_PICKED", "2003=cat,2004=dan", 1);
        window.GetPaintManager().SendNotify(add, L"click");
        EXPECT_EQ(notify_ids().size(), 2u);
        EXPECT_EQ(rows(window), 1) << "2004 is not cached: no row";
        setenv("HOST_TEST_PICKED", "", 1);
        window.GetPaintManager().SendNotify(add, L"click");
        EXPECT_TRUE(notify_ids().empty()) << "nobody chosen empties it";
        EXPECT_EQ(rows(window), 0);

        setenv("HOST_TEST_PICKED", "2001=ann,2003=cat", 1);
        window.GetPaintManager().SendNotify(add, L"click");
        unsetenv("HOST_TEST_PICKED");
        ASSERT_EQ(rows(window), 2);
        auto* list = dynamic_cast<UiLib::CListUI*>(part(window, L"choose_list_user"));
        UiLib::CControlUI* row = list->GetItemAt(0);
        std::wstring deleted = row->FindControl(L"lbl_userid")->GetText().GetData();
        deleted = deleted.substr(1, deleted.size() - 2);  // "(id)"
        window.GetPaintManager().SendNotify(row->FindControl(L"btn_delete_item"), L"click");
        EXPECT_EQ(rows(window), 1);
        ASSERT_EQ(notify_ids().size(), 1u);
        EXPECT_NE(notify_ids().front(), qel::kx::utility::wide_to_utf8(deleted));
        close_by_escape(window);
    });
}

TEST_F(SettingBasic, StartingWithTheSessionWritesAndRemovesTheAutostartEntry) {
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        EXPECT_FALSE(option(window, L"check_auto_run")->IsSelected());
        toggle(window, L"check_auto_run");
        EXPECT_EQ(setting(&icfg_mgr::login_auto_start), 1);
        std::ifstream in(autostart_file());
        std::stringstream text;
        text << in.rdbuf();
        const std::string program = fs::read_symlink("/proc/self/exe").string();
        EXPECT_NE(text.str().find("Exec=\"" + program + "\" -autorun\n"), std::string::npos) << text.str();
        toggle(window, L"check_auto_run");
        EXPECT_FALSE(fs::exists(autostart_file()));
        EXPECT_EQ(setting(&icfg_mgr::login_auto_start), 0);
        close_by_escape(window);
    });
    tree.write_file(autostart_file(), "[Desktop Entry]\nExec=/usr/bin/other\n");
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        EXPECT_TRUE(option(window, L"check_auto_run")->IsSelected()) << "whatever the entry starts";
        close_by_escape(window);
    });
}

TEST_F(SettingBasic, TheMainWindowsSoundSwitchFlipsTheBoxAndWritesNothing) {
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        items.clear();
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::events::EVT_MAIN_SETTING_TOGGLED, 1, 0);
        EXPECT_FALSE(option(window, L"check_close_msg_sound")->IsSelected());
        EXPECT_FALSE(part(window, L"check_unread_msg_remind")->IsEnabled());
        EXPECT_EQ(setting(&icfg_mgr::close_msg_sound), 0) << "the host saves its own switch";
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::events::EVT_MAIN_SETTING_TOGGLED, 0, 0);
        EXPECT_TRUE(option(window, L"check_close_msg_sound")->IsSelected());
        EXPECT_TRUE(part(window, L"check_unread_msg_remind")->IsEnabled());
        settle_posts();
        EXPECT_TRUE(items.empty());
        close_by_escape(window);
    });
}

TEST_F(SettingBasic, TheReceiveFolderIsPickedStoredWithItsSlashAndOpened) {
    const fs::path chosen = tree.root() / "recv files";
    fs::create_directories(chosen);
    run_settings(1, [&](UiLib::WindowImplBase& window) {
        // The folder dialog answers as the user would; it starts in the folder shown.
        const std::wstring shown = part(window, L"edit_save_dir")->GetText().GetData();
        uitest::file_dialog_answer answer(chosen, {});
        window.GetPaintManager().SendNotify(part(window, L"btn_modify_dir"), L"click");
        ASSERT_TRUE(answer.shown);
        EXPECT_EQ(answer.seen.mode, QFileDialog::Directory);
        EXPECT_EQ(answer.seen.folder, fs::canonical(qel::kx::utility::wide_to_utf8(shown)));
        const std::wstring folder = qel::kx::utility::utf8_to_wide(chosen.string()) + L"/";
        EXPECT_EQ(part(window, L"edit_save_dir")->GetText(), folder.c_str());
        EXPECT_EQ(setting_text(&icfg_mgr::file_trans_path), folder);

        // An existing folder opens without a word; a folder that is gone is said so.
        int boxes = 0;
        UiLib::MessageBoxW::SetUnattendedWork([&] { ++boxes; });
        setenv("BROWSER", "true", 1);
        window.GetPaintManager().SendNotify(part(window, L"btn_open_dir"), L"click");
        EXPECT_EQ(boxes, 0);
        fs::remove(chosen);
        window.GetPaintManager().SendNotify(part(window, L"btn_open_dir"), L"click");
        EXPECT_EQ(boxes, 1);
        UiLib::MessageBoxW::SetUnattendedWork({});
        close_by_escape(window);
    });
}
