// Where the databases live, how they are protected and what the outside tools see in them.
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "data_module_fixture.h"
#include "peers/sqlcipher_tool.h"

namespace fs = std::filesystem;

namespace {

// Output of Debian's plain sqlite3 shell on `path`.
std::string run_sqlite3(const std::string& path, const std::string& sql) {
    // Path and SQL are wrapped in single quotes for the shell, so neither may contain one. Error
    // output is merged in because a test looks for the tool's error message.
    std::string command = "sqlite3 -batch '" + path + "' '" + sql + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

// The column names of `table` as Debian's sqlcipher tool reads them with `key`, comma-separated.
std::string cipher_columns(const std::string& path, const std::string& key, const std::string& table) {
    const std::string output =
        peers::runSqlcipher(path, key, ".mode list\npragma table_info(" + table + ");\n");
    std::string names;
    std::size_t line = 0;
    while (line < output.size()) {
        std::size_t end = output.find('\n', line);
        if (end == std::string::npos) end = output.size();
        // For a row such as 0|type|TEXT|0||0 the bars are at 1 and 6, so the name is the 4
        // characters from position 2.
        const std::size_t first = output.find('|', line);
        // The search for a bar can run past this line's end. Comparing both positions with the end
        // keeps a bar of a later line from being taken for this one's, and a bar not found counts
        // as past the end too.
        const std::size_t second = first < end ? output.find('|', first + 1) : std::string::npos;
        if (second >= end) return output;  // not a table_info row: the tool's message
        names += (names.empty() ? "" : ",") + output.substr(first + 1, second - first - 1);
        // When the last line has no newline, this steps past the end of the output and the loop
        // stops.
        line = end + 1;
    }
    return names;
}

// Keeps the permission bits and drops the file type. A path that can't be read gives 0, which
// matches none of the expected modes, so a missing file fails the check.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The columns are written as cipher_columns joins them, so their order is checked along with their
// names.
struct encrypted_file {
    const char* file;
    const char* table;
    const char* columns;
};

const encrypted_file kEncryptedFiles[] = {
    {"user.db", "sync_msg", "type,session_id,timestamp"},
    {"enterprise.db", "depart_member", "ent_id,depart_id,user_id,identity,position,orders"},
    {"business.db", "TypeLatestMsg", "typeCode,latestContent,unreadCount,isAuth,sendTime"},
    {"browser.db", "download_list",
     "taskid,filename,filesize,savepath,url,taskstatus,create_time,update_time"},
};

TEST_F(DataModule, UserDatabasesAreEncryptedUnderTheUsersKeyInPrivateFiles) {
    isqlite3_db* user = handle(L"isqlite3_db");
    // The user database comes first: the other three refuse to initialise until one is open.
    ASSERT_TRUE(user->create_user_db(L"10001", 0));
    ASSERT_TRUE(handle(L"ient_db")->init_ent_db(0));
    ASSERT_TRUE(handle(L"ibiz_db")->init_biz_db(0));
    ASSERT_TRUE(handle(L"icef_db")->init_cef_db());
    const std::string key = user_key();
    // Stops here if no key was stored, since user_key then returns an empty string and the checks
    // below would fail for a less obvious reason.
    ASSERT_EQ(key.size(), 64u);

    EXPECT_EQ(mode_of(database_path("")), 0700u);
    EXPECT_EQ(mode_of(database_path("10001")), 0700u);
    for (const auto& expected : kEncryptedFiles) {
        SCOPED_TRACE(expected.file);
        const std::string path = database_path(std::string("10001/") + expected.file);
        EXPECT_EQ(mode_of(path), 0600u);
        EXPECT_EQ(cipher_columns(path, key, expected.table), expected.columns);
        // The plain shell has no key, so it must fail to recognise the file's header.
        EXPECT_NE(run_sqlite3(path, ".tables").find("file is not a database"), std::string::npos);
    }
}

// The whole list is compared as one string, so a column added, dropped, renamed or moved fails the
// test.
TEST_F(DataModule, ClanTableHasItsTwentyFiveColumnsInOrder) {
    ASSERT_TRUE(handle(L"isqlite3_db")->create_user_db(L"10001", 0));
    EXPECT_EQ(cipher_columns(database_path("10001/user.db"), user_key(), "clan"),
              "clan_id,clan_name,creater_id,group_type,bulletin,synopsis,identity_verification,attribute,"
              "version,create_datetime,notify_mode,save_to_server,avatar,deptid,ent_id,open_ivitation,"
              "show_record,group_size,group_state,member_ivitation_flag,all_forbit_talk,reminder,"
              "reminder_strategy,numbers,reserved");
}

TEST_F(DataModule, SettingsAndUiDatabasesArePlainAndOpenAtRegistration) {
    EXPECT_TRUE(handle(L"isys_cfg")->is_open());
    EXPECT_TRUE(handle(L"iui_cfg_db")->is_open());
    EXPECT_TRUE(handle(L"iui_cfg_db")->done());
    // The exact match also rules out further tables. The spaces are the shell's padding: config is
    // filled to the 10 characters of login_info, then two more follow.
    EXPECT_EQ(run_sqlite3(database_path("settings.db"), ".tables"), "config      login_info\n");
    EXPECT_NE(run_sqlite3(database_path("ui_settings.db"), ".tables").find("def_hotkey"), std::string::npos);
}

// The ids cover path steps, an empty id, a sign, a letter, a leading space, full-width digits and
// a number of 21 digits.
TEST_F(DataModule, UserIdsOtherThanDecimalDigitsAreRefused) {
    isqlite3_db* user = handle(L"isqlite3_db");
    for (const wchar_t* id :
         {L"../x", L"", L"..", L"1/2", L"-1", L"12a", L" 12", L"１２", L"123456789012345678901"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(id)));
        EXPECT_FALSE(user->create_user_db(id, 0));
    }
    EXPECT_FALSE(user->create_user_db(nullptr, 0));
    EXPECT_FALSE(user->is_open());
    // Joined to the database folder, the id ../x would land here, beside that folder.
    EXPECT_FALSE(fs::exists(data_root_.path() / "x"));
    // The two entries are the settings and UI databases opened at registration, so no refused id
    // left a folder behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(database_path("")), fs::directory_iterator()), 2);
}

TEST_F(DataModule, PerUserPartsNeedAnOpenUserDatabase) {
    EXPECT_FALSE(handle(L"ient_db")->init_ent_db(0));
    EXPECT_FALSE(handle(L"ibiz_db")->init_biz_db(0));
    EXPECT_FALSE(handle(L"icef_db")->init_cef_db());
    EXPECT_FALSE(handle(L"ient_db")->is_open());
}

TEST_F(DataModule, AnotherUsersLoginClosesTheFourPerUserDatabases) {
    isqlite3_db* user = handle(L"isqlite3_db");
    isqlite3_db* enterprise = handle(L"ient_db");
    ASSERT_TRUE(user->create_user_db(L"10001", 0));
    ASSERT_TRUE(enterprise->init_ent_db(0));
    ASSERT_EQ(user->execDML(L"insert into config (key, value) values ('who', '10001')"), 1);

    // The same handle now serves another user's file, so the row written above must not be visible
    // through it.
    ASSERT_TRUE(user->create_user_db(L"10002", 0));
    EXPECT_FALSE(enterprise->is_open());
    EXPECT_EQ(rows(user, "select value from config"), "");
    EXPECT_TRUE(handle(L"isys_cfg")->is_open());

    // Going back to the first user finds the row again: switching closes the file without clearing
    // it.
    ASSERT_TRUE(user->create_user_db(L"10001", 0));
    EXPECT_EQ(rows(user, "select value from config"), "10001\n");
}

// The statement is compiled for the first user's file and kept across the switch. Binding and
// running it must both fail, and the zero count shows that nothing reached the second user's file.
TEST_F(DataModule, StatementsOfAClosedFileNoLongerRun) {
    isqlite3_db* user = handle(L"isqlite3_db");
    ASSERT_TRUE(user->create_user_db(L"10001", 0));
    isqlite3_stmt* statement = nullptr;
    ASSERT_TRUE(user->compileStatement("insert into config (key, value) values (?, 'v')", &statement));
    qel::kx::iface_holder<isqlite3_stmt> held(statement);
    ASSERT_TRUE(user->create_user_db(L"10002", 0));
    EXPECT_FALSE(statement->bind_text(1, L"k"));
    EXPECT_EQ(statement->execDML(), -1);
    EXPECT_EQ(rows(user, "select count(*) from config"), "0\n");
}

TEST_F(DataModule, ModuleAnswersItsHandlesAndItself) {
    for (const wchar_t* name :
         {L"isqlite3_db", L"isys_cfg", L"ient_db", L"ibiz_db", L"iui_cfg_db", L"icef_db"}) {
        isqlite3_db* db = handle(name);
        ASSERT_NE(db, nullptr);
        EXPECT_STREQ(db->name(), name);
        db->release();  // never destroys a handle
        // The same pointer must come back after the release, so callers may release a handle
        // without ending its life.
        EXPECT_EQ(handle(name), db);
    }
    void* found = nullptr;
    // Names must match whole: this one is merely the beginning of a known name.
    EXPECT_FALSE(module_->query_interface(&found, L"isqlite3"));
    ASSERT_TRUE(module_->query_interface(&found, L"idll"));
    // The module is looked up as idll but reports a longer name of its own, unlike the handles,
    // whose two names agree.
    EXPECT_STREQ(static_cast<qel::kx::idll*>(found)->name(), L"idll.data.dll");
    static_cast<qel::kx::idll*>(found)->release();
}

}  // namespace
