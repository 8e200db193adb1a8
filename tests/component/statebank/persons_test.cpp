// Person records merged from the user list and the directory, and the online-notification list
// with its table.
#include <chrono>

#include "directory_fixture.h"
#include "hang_guard.h"
#include "statebank/users.h"

namespace {

using qel::glb::iperson_info;

// The two feeders below fill the two sources a person is merged from: user() writes the user list,
// employee() the directory. The tests then read the merged result through persons().
class Persons : public DirectoryTest {
protected:
    qel::glb::iperson_mgr* persons() { return manager<qel::glb::iperson_mgr>(L"iperson_mgr"); }
    qel::glb::ionline_notify_mgr* notify() {
        return manager<qel::glb::ionline_notify_mgr>(L"ionline_notify_mgr");
    }

    // The record is a local that ends with this call, so its address is good only while
    // update_user runs.
    void user(uint32_t id, const wchar_t* nickname, const wchar_t* mobile) {
        statebank::user_info_impl record;
        record.user_id = id;
        record.nickname->assign(nickname);
        record.bind_mobile->assign(mobile);
        manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr")->update_user(&record, true);
    }
    // Reuses an enterprise that already exists and creates it only when the lookup gives null, so
    // several employees can be put into one enterprise.
    void employee(uint32_t ent_id, uint32_t id, const wchar_t* real_name, const wchar_t* mobile) {
        qel::glb::ienterprise_info* ent = directory()->get_ent(ent_id, false);
        if (!ent) ent = enterprise(ent_id);
        qel::glb::iemployee_info* made = ent->add_emp(id, nullptr, 0, 0, nullptr, nullptr);
        made->set_real_name(real_name);
        made->set_mobile(mobile);
    }
    // Returns a copy of the vector, so the result can still be read after the person was released.
    static std::vector<std::wstring> mobiles_of(iperson_info* person) { return *person->mobiles->data(); }

    // Waits (bounded) until the queued writes left the table with these rows.
    bool table_becomes(const std::string& rows) {
        // save() only queues its writes, so a single read straight after it could still see the
        // old rows. The order by keeps the text stable when there are several rows.
        return hang_guard::poll_until(
            [&] { return user_rows("select user_id, nickname from online_notify order by user_id", 2) == rows; },
            std::chrono::seconds(3), std::chrono::milliseconds(1));
    }
};

TEST_F(Persons, UnknownUsersGiveAnIdOnlyOrNothing) {
    iperson_info* person = nullptr;
    EXPECT_FALSE(persons()->find_person(L"", &person));
    EXPECT_EQ(person, nullptr);
    ASSERT_TRUE(persons()->find_person(L"4242", &person));
    EXPECT_STREQ(person->user_id->c_str(), L"4242");
    EXPECT_STREQ(person->nickname->c_str(), L"");
    EXPECT_EQ(person->is_employee, 0);
    person->release();
    // Cleared so that the not-null check below proves that get_person_info itself wrote the
    // pointer.
    person = nullptr;
    // Unlike find_person with an empty id, this returns false and still hands out a person, blank
    // even in its id, which the caller has to release.
    EXPECT_FALSE(persons()->get_person_info(L"4242", &person));
    ASSERT_NE(person, nullptr);
    EXPECT_STREQ(person->user_id->c_str(), L"");
    person->release();
}

// The number 139 1111 comes from the user record and from enterprises 100 and 200, yet must be
// listed once; only enterprise 300 brings a new one, 139 2222.
TEST_F(Persons, DirectoryEntriesJoinTheUserRecordOnce) {
    user(7, L"", L"139 1111");
    employee(100, 7, L"Li Na", L"139 1111");
    employee(200, 7, L"Li Na", L"139 1111");
    employee(300, 7, L"Li Na", L"139 2222");
    iperson_info* person = nullptr;
    ASSERT_TRUE(persons()->find_person(L"7", &person));
    EXPECT_STREQ(person->nickname->c_str(), L"Li Na");
    EXPECT_STREQ(person->show_name->c_str(), L"Li Na");
    EXPECT_EQ(person->is_employee, 1);
    // The first enterprise in map order adds its number unless the user record holds it.
    const std::vector<std::wstring> first = mobiles_of(person);
    EXPECT_EQ(first.front(), L"139 1111");
    EXPECT_EQ(std::count(first.begin(), first.end(), L"139 1111"), 1);
    person->release();
    ASSERT_TRUE(persons()->get_person_info(L"7", &person));
    const std::vector<std::wstring> mobiles = mobiles_of(person);
    // The set ignores order, and the size of 2 then rules out repeats that the set would hide.
    EXPECT_EQ(std::set<std::wstring>(mobiles.begin(), mobiles.end()),
              (std::set<std::wstring>{L"139 1111", L"139 2222"}));
    EXPECT_EQ(mobiles.size(), 2u);
    iperson_info* copy = nullptr;
    ASSERT_TRUE(person->clone(&copy));
    EXPECT_EQ(mobiles_of(copy), mobiles_of(person));
    EXPECT_EQ(copy->info_update_time, person->info_update_time);
    copy->release();
    person->release();
}

// A second add for id 5 returns false and leaves "five" in place; an empty id is refused too.
TEST_F(Persons, TheOnlineNotifyListKeepsFirstNicknamesAndItsTable) {
    EXPECT_TRUE(notify()->add_user(L"5", L"five", 0));
    EXPECT_FALSE(notify()->add_user(L"5", L"other", 0));
    EXPECT_FALSE(notify()->add_user(L"", L"none", 0));
    EXPECT_TRUE(notify()->add_user(L"6", L"six", 0));
    EXPECT_STREQ(notify()->get_map()->lookup(L"5", L""), L"five");
    qel::kx::ivec_str_impl ids;
    ids.push_back(L"6");
    ids.push_back(L"99");
    // Id 99 was never added, and the removal still succeeds for the whole batch.
    EXPECT_TRUE(notify()->remove_users(&ids));
    EXPECT_FALSE(notify()->has_user(L"6"));
    EXPECT_TRUE(notify()->has_user(L"5"));

    EXPECT_TRUE(notify()->save());
    // Waits for the row to arrive, because the load() below reads the table back.
    EXPECT_TRUE(table_becomes("5|five\n"));
    notify()->clear();
    // User 5 returns from the table, which shows that clear() empties the list in memory only; it
    // takes the save() further down to empty the table.
    EXPECT_TRUE(notify()->load());
    EXPECT_TRUE(notify()->has_user(L"5"));
    notify()->clear();
    EXPECT_TRUE(notify()->save());
    EXPECT_TRUE(table_becomes(""));
}

// Dropping the table makes the read fail. The user added before must not survive it, so a failed
// load leaves an empty list rather than a stale one.
TEST_F(Persons, AFailingTableReadEmptiesTheList) {
    notify()->add_user(L"5", L"five", 0);
    ASSERT_GE(user_db()->exec_sql_a("drop table online_notify"), 0);
    EXPECT_FALSE(notify()->load());
    EXPECT_EQ(notify()->get_map()->size(), 0);
}

}  // namespace
