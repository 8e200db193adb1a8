// Saved login accounts: queued writes on the system settings, protected passwords, and the
// replacement of a row surviving a crash half-way.
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "recstore/login_password.h"
#include "recstore/write_thread.h"
#include "recstore_fixture.h"

namespace {

class SavedLogins : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::ilogin_info_op>(L"ilogin_info_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    qel::data::ilogin_info* account(const wchar_t* user_id, const wchar_t* user_def, int64_t time,
                                    const wchar_t* password = L"pw", int32_t save_password = 1) {
        auto* record = make<qel::data::ilogin_info>(L"ilogin_info");
        record->user_id->assign(user_id);
        record->user_def->assign(user_def);
        record->password->assign(password);
        record->face_image->assign(L"/faces/a'b.png");
        record->last_login_time = time;
        record->auto_login = 1;
        record->login_status = 2;
        record->save_info = 1;
        record->save_password = save_password;
        record->login_mode = 5;
        return record;
    }

    bool save(const wchar_t* user_id, const wchar_t* user_def, int64_t time, const wchar_t* password = L"pw",
              int32_t save_password = 1) {
        qel::kx::iface_holder<qel::data::ilogin_info> record(
            account(user_id, user_def, time, password, save_password));
        return op_->save(record.get());
    }

    // "user_id|user_def|last_login_time|save_password|auto_login|password" per listed account.
    std::string listed() {
        qel::data::ilogin_info_list* list = nullptr;
        if (!op_->get_login_infos(&list)) return "<failed>";
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            qel::data::ilogin_info* r = list->get();
            text += narrow(r->user_id) + "|" + narrow(r->user_def) + "|" +
                    std::to_string(r->last_login_time) + "|" + std::to_string(r->save_password) + "|" +
                    std::to_string(r->auto_login) + "|" + narrow(r->password) + "\n";
            r->release();
        }
        list->release();
        return text;
    }

    static std::string narrow(qel::kx::istr* text) {
        std::string out;
        for (const wchar_t* c = text->c_str(); *c; ++c) out += static_cast<char>(*c);
        return out;
    }

    // The saved accounts ("user_id|user_def|last_login_time" lines) as the next start would find
    // them after a crash now: the system settings' files copied as they are on disk, opened
    // afresh (a left-over journal rolled back).
    std::string accounts_after_crash() {
        namespace fs = std::filesystem;
        const fs::path database = data_root_.path() / "database/settings.db";
        const fs::path copy = crashed_.path() / "settings.db";
        fs::remove(copy);
        fs::remove(crashed_.path() / "settings.db-journal");
        fs::copy_file(database, copy);
        if (fs::exists(database.string() + "-journal"))
            fs::copy_file(database.string() + "-journal", crashed_.path() / "settings.db-journal");
        sqlite3* db = nullptr;
        std::string text;
        if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_exec(
                db, "select user_id, user_def, last_login_time from login_info order by last_login_time;",
                [](void* out, int, char** values, char**) {
                    auto& lines = *static_cast<std::string*>(out);
                    lines += std::string(values[0]) + "|" + values[1] + "|" + values[2] + "\n";
                    return 0;
                },
                &text, nullptr);
        }
        sqlite3_close(db);
        return text;
    }

    qel::data::ilogin_info_op* op_ = nullptr;
    TempFolder crashed_;
};

TEST_F(SavedLogins, AccountsAreListedNewestFirst) {
    qel::data::ilogin_info* last = nullptr;
    EXPECT_FALSE(op_->get_last_login_info(&last));
    EXPECT_EQ(listed(), "");
    ASSERT_TRUE(save(L"1", L"one", 100));
    ASSERT_TRUE(save(L"3", L"three", 300));
    ASSERT_TRUE(save(L"2", L"two", 200));
    drain_user();
    EXPECT_EQ(listed(), "3|three|300|1|1|pw\n2|two|200|1|1|pw\n1|one|100|1|1|pw\n");
    ASSERT_TRUE(op_->get_last_login_info(&last));
    EXPECT_STREQ(last->user_def->c_str(), L"three");
    EXPECT_STREQ(last->face_image->c_str(), L"/faces/a'b.png");
    EXPECT_EQ(last->login_status, 2);
    EXPECT_EQ(last->login_mode, 5);
    last->release();
}

TEST_F(SavedLogins, APasswordIsStoredOnlyProtectedAndReadsBack) {
    ASSERT_TRUE(save(L"7", L"seven", 1, L"p'w"));
    drain_user();
    const std::string raw = settings_rows("select password from login_info");
    EXPECT_EQ(raw.find("p'w"), std::string::npos) << raw;
    EXPECT_EQ(raw.rfind("qelgcm1:", 0), 0u) << raw;
    EXPECT_EQ(listed(), "7|seven|1|1|1|p'w\n");
    // A value stored in the clear by an older writer passes through.
    handle(L"isys_cfg")->execDML(L"update login_info set password = 'clear';");
    EXPECT_EQ(listed(), "7|seven|1|1|1|clear\n");
    // A protected value this user's key does not open gives no password.
    EXPECT_EQ(recstore::reveal_password(L"qelgcm1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), L"");
}

TEST_F(SavedLogins, NoPasswordIsKeptForAnAccountThatDoesNotRememberIt) {
    ASSERT_TRUE(save(L"7", L"seven", 1, L"secret", 0));
    drain_user();
    EXPECT_EQ(settings_rows("select password, save_password from login_info", 2), "|0\n");
    EXPECT_FALSE(op_->is_save_password(L"7"));
    EXPECT_TRUE(op_->is_save_password(L"absent"));
}

TEST_F(SavedLogins, SavingReplacesTheAccountsRowByUserIdElseByName) {
    ASSERT_TRUE(save(L"7", L"old name", 1));
    ASSERT_TRUE(save(L"", L"guest", 2));
    drain_user();
    ASSERT_TRUE(save(L"7", L"new name", 3));
    ASSERT_TRUE(save(L"", L"guest", 4));
    drain_user();
    EXPECT_EQ(listed(), "|guest|4|1|1|pw\n7|new name|3|1|1|pw\n");
}

TEST_F(SavedLogins, ClearingThePasswordByAccountNameLeavesOneRowWithoutIt) {
    ASSERT_TRUE(save(L"7", L"seven", 10));
    drain_user();
    EXPECT_FALSE(op_->clear_save_password(L"nobody"));
    EXPECT_FALSE(op_->clear_save_password(L""));
    EXPECT_TRUE(op_->clear_save_password(L"seven"));
    drain_user();
    EXPECT_EQ(
        settings_rows(
            "select user_id, user_def, password, save_password, auto_login, login_mode from login_info", 6),
        "7|seven||0|0|5\n");
    // The same by user id for an account saved without one.
    ASSERT_TRUE(save(L"", L"guest", 20));
    drain_user();
    EXPECT_TRUE(op_->clear_save_password(L"guest"));
    drain_user();
    EXPECT_EQ(listed(), "|guest|20|0|0|\n7|seven|10|0|0|\n");
}

TEST_F(SavedLogins, LookUpsByKeyAndTheQueuedEdits) {
    ASSERT_TRUE(save(L"7", L"seven", 10));
    ASSERT_TRUE(save(L"8", L"eight", 20));
    ASSERT_TRUE(op_->update_face_image_by_user_id(L"8", L"/faces/o'neil.png"));
    drain_user();

    qel::kx::iface_holder<qel::data::ilogin_info> mine(account(L"keep", L"keep", 1));
    EXPECT_FALSE(op_->get_by_user_id_user_def(L"", mine.get()));
    EXPECT_FALSE(op_->get_by_user_id_user_def(L"nobody", mine.get()));
    EXPECT_STREQ(mine->user_id->c_str(), L"keep");
    EXPECT_TRUE(op_->get_by_user_id_user_def(L"eight", mine.get()));
    EXPECT_STREQ(mine->user_id->c_str(), L"8");
    EXPECT_STREQ(mine->face_image->c_str(), L"/faces/o'neil.png");

    qel::data::ilogin_info* found = nullptr;
    EXPECT_FALSE(op_->get_by_user_id_user_def_order_last_login_time(nullptr, &found));
    ASSERT_TRUE(op_->get_by_user_id_user_def_order_last_login_time(L"7", &found));
    EXPECT_STREQ(found->user_def->c_str(), L"seven");
    found->release();

    ASSERT_TRUE(op_->delete_by_user_def(L"seven"));
    drain_user();
    EXPECT_EQ(listed(), "8|eight|20|1|1|pw\n");
    ASSERT_TRUE(op_->delete_all());
    drain_user();
    EXPECT_EQ(listed(), "");
}

TEST_F(SavedLogins, ReplaceAllWritesTheListInItsOrder) {
    ASSERT_TRUE(save(L"9", L"nine", 90));
    drain_user();
    qel::data::ilogin_info_list* list = nullptr;
    ASSERT_TRUE(op_->get_login_infos(&list));
    ASSERT_EQ(list->size(), 1);
    list->move_first();
    list->get()->release();
    list->clear(false);
    EXPECT_FALSE(op_->replace_all(list));
    EXPECT_FALSE(op_->replace_all(nullptr));

    const std::vector<qel::data::ilogin_info*> records = {account(L"1", L"one", 10, L"a'1"),
                                                          account(L"2", L"two", 20)};
    for (auto* record : records) list->push_back(record);
    ASSERT_TRUE(op_->replace_all(list));
    EXPECT_TRUE(list->is_end());
    drain_user();
    EXPECT_EQ(listed(), "2|two|20|1|1|pw\n1|one|10|1|1|a'1\n");
    list->release();  // holds no references: the records are released one by one
    for (auto* record : records) record->release();
}

// A saved login is replaced by a deletion and an insert: a crash after the deletion still finds
// the old row at the next start.
TEST_F(SavedLogins, ACrashBetweenTheDeletionAndTheInsertKeepsTheOldRow) {
    struct Case {
        const char* what;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"save", [&] { return save(L"7", L"seven", 20); }},
        {"clear_save_password", [&] { return op_->clear_save_password(L"seven"); }},
        {"replace_all",
         [&] {
             qel::data::ilogin_info_list* list = nullptr;
             if (!op_->get_login_infos(&list)) return false;
             list->move_first();
             list->get()->release();
             list->clear(false);
             qel::kx::iface_holder<qel::data::ilogin_info> other(account(L"8", L"eight", 30));
             list->push_back(other.get());
             const bool queued = op_->replace_all(list);
             list->release();
             return queued;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(op_->delete_all());
        ASSERT_TRUE(save(L"7", L"seven", 10));
        drain_user();
        std::vector<std::string> found;
        recstore::set_between_statements_hook([&] {
            if (found.empty()) found.push_back(accounts_after_crash());
        });
        const bool queued = c.write();
        drain_user();
        recstore::set_between_statements_hook({});
        ASSERT_TRUE(queued);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], "7|seven|10\n");
        EXPECT_NE(listed(), "") << "the replacement itself is written";
    }
}

}  // namespace
