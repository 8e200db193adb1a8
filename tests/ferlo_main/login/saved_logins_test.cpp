// The saved logins over the real data store and global data of a host install tree.
#include "ferlo_host/saved_logins.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ferlo_host/main_object.h"
#include "hang_guard.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "login_tree.h"
#include "table_rows.h"

using namespace ferlo;
namespace fs = std::filesystem;

namespace {

class SavedLoginsStore : public LoginTree {
protected:
    void SetUp() override {
        LoginTree::SetUp();
        load_components();
        face_ = (tree.root() / "face.png").string();
        std::ofstream(face_) << "png";
    }

    saved_logins store() const {
        return saved_logins(manager->main().get_statebank_wrapper()->root.get(), L"/default/1_a.png");
    }

    // Stores a successful login of `account` (user `user`) at `time`, as the window does.
    void log_in(const std::wstring& account, int32_t user, int64_t time, bool remember,
                const std::wstring& face = L"") {
        const saved_logins logins = store();
        const saved_logins::attempt made = logins.prepare_attempt(account, L"pw-" + account, 2, true);
        ASSERT_TRUE(made);
        if (!face.empty()) made.record()->face_image->assign(face.c_str());
        ASSERT_TRUE(logins.store_success(made, user, remember, time, nullptr));
    }

    // The rows once the store's writer thread has written `count` of them.
    std::vector<saved_login_row> rows_when(size_t count) const {
        std::vector<saved_login_row> rows;
        hang_guard::poll_until([&] { return (rows = store().rows()).size() == count; }, std::chrono::seconds(10));
        return rows;
    }

    std::string raw_rows(const char* sql, int32_t columns) {
        void* db = nullptr;
        if (!manager->main().query_interface_ex(&db, qel::kx::module_ids::data, L"isys_cfg"))
            return "<no db>";
        return table_rows(static_cast<isqlite3_db*>(db), sql, columns);
    }

    std::string face_;
};

}  // namespace

TEST_F(SavedLoginsStore, ListsNewestFirstAndStoresOnlyRememberedPasswordsProtected) {
    log_in(L"u1", 101, 100, true, widen(face_));
    log_in(L"u2", 102, 300, false);
    log_in(L"u3", 103, 200, true, L"/gone/face.png");
    const std::vector<saved_login_row> rows = rows_when(3);
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        std::wstring account, user_id, password, face;
        bool save_password;
    } expected[] = {{L"u2", L"102", L"", L"/default/1_a.png", false},
                    {L"u3", L"103", L"pw-u3", L"/default/1_a.png", true},
                    {L"u1", L"101", L"pw-u1", widen(face_), true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].account, expected[i].account);
        EXPECT_EQ(rows[i].user_id, expected[i].user_id);
        EXPECT_EQ(rows[i].password, expected[i].password);
        EXPECT_EQ(rows[i].face, expected[i].face) << "a face file that is gone shows the default";
        EXPECT_EQ(rows[i].save_password, expected[i].save_password);
        EXPECT_EQ(rows[i].login_status, 2);
        EXPECT_EQ(rows[i].auto_login, 1);
    }
    ASSERT_TRUE(store().latest());
    EXPECT_EQ(store().latest()->account, L"u2");

    const std::string raw =
        raw_rows("select user_def, save_password, password from login_info order by user_def", 3);
    EXPECT_EQ(raw.find("pw-"), std::string::npos) << raw;
    EXPECT_NE(raw.find("u2|0|\n"), std::string::npos) << "a password not remembered is not stored: " << raw;
}

TEST_F(SavedLoginsStore, AnAttemptStartsFromTheAccountsRowAndReplacesIt) {
    log_in(L"u1", 101, 100, true, widen(face_));
    ASSERT_EQ(rows_when(1).size(), 1u);
    const saved_logins logins = store();
    const saved_logins::attempt again = logins.prepare_attempt(L"101", L"new", 0, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(std::wstring(again.record()->face_image->c_str()), widen(face_)) << "found by user id";
    EXPECT_EQ(again.record()->save_password, 0);
    EXPECT_EQ(again.record()->save_info, 1);
    EXPECT_EQ(std::wstring(again.record()->user_def->c_str()), L"101");
    ASSERT_TRUE(logins.store_success(again, 101, false, 400, nullptr));
    // The writer thread replaces the row: between its delete and its insert a reader may see none.
    const auto replaced = [&] {
        const std::vector<saved_login_row> rows = store().rows();
        return !rows.empty() && rows.front().account == L"101";
    };
    ASSERT_TRUE(hang_guard::poll_until(replaced, std::chrono::seconds(10))) << "the writer thread replaced the row";
    const std::vector<saved_login_row> rows = store().rows();
    ASSERT_EQ(rows.size(), 1u) << "the user's row was replaced";
    EXPECT_EQ(rows[0].account, L"101");
    EXPECT_EQ(rows[0].password, L"");
    EXPECT_EQ(std::wstring(again.record()->password->c_str()), L"new") << "the attempt keeps its password";

    EXPECT_TRUE(logins.remove(L"101"));
    EXPECT_TRUE(rows_when(0).empty());
}

TEST_F(SavedLoginsStore, WithoutTheGlobalDataNothingIsReadOrWritten) {
    const saved_logins none(nullptr, L"/default/1_a.png");
    EXPECT_FALSE(none.available());
    EXPECT_TRUE(none.rows().empty());
    EXPECT_FALSE(none.latest());
    EXPECT_FALSE(none.remove(L"u1"));
    EXPECT_FALSE(none.prepare_attempt(L"u1", L"pw", 0, false));
    EXPECT_FALSE(none.store_success(saved_logins::attempt(), 1, true, 1, nullptr));
}
