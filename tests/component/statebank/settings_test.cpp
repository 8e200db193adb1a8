// The UI configuration and the settings manager over the real data component and recstore.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "framework/text.h"
#include "hang_guard.h"
#include "statebank/cfg_mgr_impl.h"
#include "statebank/cfg_read_mgr_impl.h"
#include "statebank_fixture.h"
#include "table_rows.h"
#include "winport/system_info.h"

namespace {

using qel::glb::icfg_mgr;

// Reaches the stores behind the managers, so that a test can plant rows before a read and look at
// the rows after a save.
class SettingsTest : public StatebankTest {
protected:
    isqlite3_db* handle(const wchar_t* name) {
        // The untyped pointer is cast unchecked, so `name` must be one that the data component
        // answers with an isqlite3_db. An unknown name fails the test but does not stop it.
        void* found = nullptr;
        EXPECT_TRUE(host_.data->query_interface(&found, name)) << name;
        return static_cast<isqlite3_db*>(found);
    }
    void ui_row(const char* section, const char* key, const char* value) {
        // Key and value are pasted in unescaped, so neither may hold a single quote; blanks in a
        // key are stored as given.
        const std::string sql =
            std::string("insert or replace into ") + section + " values ('" + key + "', '" + value + "')";
        // In a helper an ASSERT ends only the helper; the test that called it runs on.
        ASSERT_GE(handle(L"iui_cfg_db")->exec_sql_a(sql.c_str()), 1) << sql;
    }
    // The value of a settings row of the user (or the system) database; "<none>" when missing.
    std::string setting(const char* key, bool system = false) {
        const std::string rows =
            table_rows(system ? handle(L"isys_cfg") : user_db(),
                       ("select value from config where key = '" + std::string(key) + "'").c_str(), 1);
        // Each row ends in a newline, which is cut off here; an empty stored value therefore reads
        // as "" and stays distinct from a missing row.
        return rows.empty() ? "<none>" : rows.substr(0, rows.size() - 1);
    }
    // Waits (bounded) until the queued settings writes gave `key` the value.
    bool written(const char* key, const std::string& value, bool system = false) {
        // A row that already holds the value satisfies the poll at once, so wait for a value the
        // row did not hold before.
        return hang_guard::poll_until([&] { return setting(key, system) == value; }, std::chrono::seconds(3),
                                      std::chrono::milliseconds(1));
    }
    // A data root in the temporary folder, named without a trailing "/".
    std::string use_data_root() {
        // The unnamed stream closes at the end of this statement, so the file is complete on
        // return. Call this before load_user_settings, which builds the user's folders under this
        // root.
        std::ofstream(path("tolv.ini")) << "[tolv]\nroot_data_path=" << path("root") << "\n";
        return path("root");
    }
    icfg_mgr* settings() { return manager<icfg_mgr>(L"icfg_mgr"); }
    qel::glb::icfg_read_mgr* ui() { return manager<qel::glb::icfg_read_mgr>(L"icfg_read_mgr"); }
    static std::string text(qel::kx::istr* value) { return qel::kx::utility::wide_to_utf8(value->c_str()); }
};

// No read is asked for here: the fallbacks are in place by the time the manager is handed out.
// black_list_max is 200 because an open store was read and had no row; without a store it stays 0,
// as UiSettingsWithoutStore shows.
TEST_F(SettingsTest, AnEmptyUiDatabaseGivesTheReadDefaults) {
    const struct {
        int32_t qel::glb::ui_settings_record::*field;
        int32_t value;
    } cases[] = {
        {&qel::glb::ui_settings_record::black_list_max, 200},
        {&qel::glb::ui_settings_record::white_list_max, 200},
        {&qel::glb::ui_settings_record::busi_notice_center_top, 1},
        {&qel::glb::ui_settings_record::hide_photo, 1},
        {&qel::glb::ui_settings_record::max_msg_len, 12},
        {&qel::glb::ui_settings_record::unread_msg_remind_interval, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(ui()->*c.field, c.value);
    EXPECT_STREQ(ui()->office->c_str(), L"Ferlo办公秘书");
}

TEST_F(SettingsTest, UiRowsAreReadByTheirExactKeys) {
    ui_row("custom", "hide_photo", "0");  // without the blank: never read
    ui_row("custom", "new_tribe", "x1");  // not a number
    ui_row("tribe", "black_list_max", "50");
    ASSERT_TRUE(ui()->read_ui_cfg());
    EXPECT_EQ(ui()->hide_photo, 1);
    // Text that is no number gives 0, and the read as a whole still succeeds.
    EXPECT_EQ(ui()->new_tribe, 0);
    EXPECT_EQ(ui()->black_list_max, 50);
    // The stored key ends in a blank. Only with this row does the value 0 replace the default of
    // 1, although the row without the blank has been there all along.
    ui_row("custom", "hide_photo ", "0");
    ASSERT_TRUE(ui()->read_ui_cfg());
    EXPECT_EQ(ui()->hide_photo, 0);
}

TEST_F(SettingsTest, AFreshUserDatabaseGivesTheDefaultsAndTheFolders) {
    ui_row("config", "unread_msg_remind_def", "3");
    // Only statebank's object is remade. data.dll and recstore.dll stay loaded, so the row written
    // above is still there for the new manager.
    stop_statebank();  // the settings manager takes the UI default when it is made
    ASSERT_TRUE(start_statebank());
    const std::string root = use_data_root();
    icfg_mgr* s = settings();
    // A value that is not the default serves two checks: the refused load must leave the 1, and
    // the accepted one must put it back to 0.
    s->idle_locked = 1;
    EXPECT_FALSE(s->load_user_settings(L""));
    EXPECT_EQ(s->idle_locked, 1);  // a refused load changes nothing
    ASSERT_TRUE(s->load_user_settings(L"alice"));
    EXPECT_EQ(s->idle_locked, 0);
    // unread_msg_remind is 3 because of the UI row planted before the restart; no user row exists
    // for any of these fields.
    const struct {
        int32_t icfg_mgr::*field;
        int32_t value;
    } cases[] = {
        {&icfg_mgr::state_time, 5},          {&icfg_mgr::unread_msg_remind, 3},
        {&icfg_mgr::trsnsfered_second, 10},  {&icfg_mgr::state_display_busy, 2},
        {&icfg_mgr::login_auto_internet, 1}, {&icfg_mgr::first_revoke_msg, 1},
        {&icfg_mgr::mul_language, -1},  // a window value, read at start-up
    };
    for (const auto& c : cases) EXPECT_EQ(s->*c.field, c.value);
    EXPECT_EQ(text(s->file_trans_path), root + "/user/alice/FileRecv/");
    EXPECT_EQ(text(s->video_image_path), root + "/user/alice/image/");
    // The default recording lies in the host's folder, not under the data root as the two paths
    // above do.
    EXPECT_EQ(text(s->auto_answering), path("sound/autoRecord.wav"));
    EXPECT_EQ(text(s->called_sound), "");  // no language texts, so no default sounds
    EXPECT_TRUE(std::filesystem::is_directory(root + "/user/alice/FileRecv"));
}

TEST_F(SettingsTest, WindowSettingsDefaultToACentredWindowAndKeepTheirSwitch) {
    icfg_mgr* s = settings();
    // A window 250 wide and 474 high on a 1920 x 1080 screen: top 303, bottom 303 + 474 = 777,
    // left 835.
    EXPECT_EQ(s->mf_top, (1080 - 474) / 2);
    EXPECT_EQ(s->mf_bottom, (1080 - 474) / 2 + 474);
    EXPECT_EQ(s->mf_left, (1920 - 250) / 2);
    EXPECT_EQ(s->mul_language, -1);
    // A value under the key older builds read still counts while the stored key is missing.
    ASSERT_GE(handle(L"isys_cfg")->exec_sql_a("insert into config values ('login_always_top', '1')"), 1);
    ASSERT_TRUE(s->load_window_settings());
    EXPECT_EQ(s->window_always_top, 1);
    s->window_always_top = 0;
    s->mf_top = 33;
    ASSERT_TRUE(s->save_all());
    // The save is queued and the second manager reads the same database, so loading before this
    // row arrives could still give the old values.
    ASSERT_TRUE(written("mf_top", "33", true));
    statebank::cfg_mgr_impl again(folder_.wide(""), 0);
    ASSERT_TRUE(again.load_window_settings());
    // The row login_always_top still says 1, so the 0 can only come from the newly stored
    // mainwnd_always_top, which wins once it exists.
    EXPECT_EQ(again.window_always_top, 0);
    EXPECT_EQ(again.mf_top, 33);
    s->window_always_top = 1;
    ASSERT_TRUE(s->save_all());
    ASSERT_TRUE(written("mainwnd_always_top", "1", true));
    ASSERT_TRUE(again.load_window_settings());
    EXPECT_EQ(again.window_always_top, 1);
}

TEST_F(SettingsTest, WindowDefaultsFollowTheScreenTheToolkitReports) {
    winport::set_primary_screen_size({1280, 720});
    statebank::cfg_mgr_impl small(folder_.wide(""), 0);
    const bool loaded = small.load_window_settings();
    // The screen size is shared by the whole process. It is put back before the first ASSERT,
    // because a failing ASSERT leaves the test and later tests would then see 1280 x 720.
    winport::set_primary_screen_size({});
    ASSERT_TRUE(loaded);
    // Top is (720 - 474) / 2 = 123; right is 515 + 250 = 765.
    EXPECT_EQ(small.mf_top, (720 - 474) / 2);
    EXPECT_EQ(small.mf_right, (1280 - 250) / 2 + 250);
}

TEST_F(SettingsTest, SelectorsWriteTheirValues) {
    icfg_mgr* s = settings();
    // Both times are too large for 32 bits, so a save that narrowed them would show up in the
    // rows.
    s->last_immsg_time = 1234567890123LL;
    s->last_offline_time = 9876543210987LL;
    s->close_chat_wnd = 1;
    s->audio_agc = 4;
    EXPECT_TRUE(s->save_user_settings(47));
    ASSERT_TRUE(written("last_offline_time", "9876543210987"));
    // Read without a wait of its own, so it counts on this row being written no later than
    // last_offline_time.
    EXPECT_EQ(setting("last_immsg_time"), "1234567890123");
    // 2048 + 25 is 2073, taken as the bits 2048, 16, 8 and 1 and not as the selector 25. The call
    // returns false although close_chat_wnd does get written.
    EXPECT_FALSE(s->save_user_settings(2048 + 25));
    ASSERT_TRUE(written("close_chat_wnd", "1"));
    // Absence means little while writes are queued, so this is checked only after a row of the
    // same save has arrived.
    EXPECT_EQ(setting("audio_agc"), "<none>");  // a combined number writes only its bits
    EXPECT_TRUE(s->save_user_settings(25));
    ASSERT_TRUE(written("audio_agc", "4"));
}

TEST_F(SettingsTest, SavedSettingsLoadBackEqualAndPasswordsAreSealed) {
    use_data_root();
    icfg_mgr* s = settings();
    ASSERT_TRUE(s->load_user_settings(L"bob"));
    s->state_time = 17;
    s->default_ent = 42;
    s->msg_pwd->assign(L"s3cret-密码");
    s->mail_password->assign(L"mail-pass");
    s->cellphone_num_list->assign(L"13800000000,13900000000");
    s->file_trans_path->assign((folder_.wide("") + L"recv").c_str());  // no trailing "/"
    s->video_image_path->assign(L"C:\\Users\\bob\\image\\");           // as a Windows build stored it
    ASSERT_TRUE(s->save_all());
    ASSERT_TRUE(written("default_ent", "42"));
    // The backslashes are stored as given; they become "/" only when the path is loaded, as the
    // second manager shows below.
    ASSERT_TRUE(written("video_image_path", "C:\\Users\\bob\\image\\"));
    for (const char* key : {"msg_pwd", "mail_password"}) {
        const std::string row = setting(key);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The two checks after it look for a piece of either clear text.
        EXPECT_EQ(row.rfind("qelgcm1:", 0), 0u) << row;
        EXPECT_EQ(row.find("pass"), std::string::npos);
        EXPECT_EQ(row.find("s3cret"), std::string::npos);
    }
    // A second manager holds none of the values set on `s`, so it has to open the sealed rows
    // itself.
    statebank::cfg_mgr_impl again(folder_.wide(""), 0);
    ASSERT_TRUE(again.load_user_settings(L"bob"));
    EXPECT_EQ(again.state_time, 17);
    EXPECT_EQ(again.default_ent, 42);
    EXPECT_EQ(text(again.msg_pwd), "s3cret-密码");
    EXPECT_EQ(text(again.mail_password), "mail-pass");
    // A password that was never set loads as an empty text, not as an error.
    EXPECT_EQ(text(again.pemo_extension_pwd), "");
    EXPECT_EQ(text(again.cellphone_num_list), "13800000000,13900000000");
    // The load adds the missing "/" and also creates the folder, which the last check confirms.
    EXPECT_EQ(text(again.file_trans_path), path("recv/"));
    EXPECT_EQ(text(again.video_image_path), "C:/Users/bob/image/");
    EXPECT_TRUE(std::filesystem::is_directory(path("recv")));
}

TEST_F(SettingsTest, APasswordStoredInTheClearReadsAsIs) {
    use_data_root();
    // The row goes into the database opened for user 1001, and the load for "carol" finds it
    // there: the name does not switch databases. Lacking the "qelgcm1:" prefix, the value is taken
    // as it stands.
    ASSERT_GE(user_db()->exec_sql_a("insert into config values ('msg_pwd', 'plain')"), 1);
    ASSERT_TRUE(settings()->load_user_settings(L"carol"));
    EXPECT_EQ(text(settings()->msg_pwd), "plain");
}

class UiSettingsWithoutStore : public StatebankTest {
protected:
    // Without stores SetUp ends early and bank_ stays null, so manager(), user_db() and the
    // helpers built on them cannot be used in these tests.
    UiSettingsWithoutStore() : StatebankTest(false) {}
};

// The reader is built directly, with no store to read. 12 and 1 match the defaults seen with an
// empty database, so these two are set when the object is built, while black_list_max gets its 200
// only from a read.
TEST_F(UiSettingsWithoutStore, KeepTheBuiltValues) {
    statebank::cfg_read_mgr_impl ui;
    EXPECT_FALSE(ui.read_ui_cfg());
    EXPECT_EQ(ui.black_list_max, 0);
    EXPECT_EQ(ui.busi_notice_center_top, 0);
    EXPECT_EQ(ui.max_msg_len, 12);
    EXPECT_EQ(ui.hide_photo, 1);
}

}  // namespace
