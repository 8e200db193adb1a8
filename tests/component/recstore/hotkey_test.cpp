// Hot keys: the module-wide object over table hotkey, defaults from def_hotkey.
#include "recstore_fixture.h"

namespace {

class HotKeys : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        keys_ = make<qel::data::ihotkey>(L"ihotkey");
    }
    // Replaces the shipped defaults with the test's own rows.
    void defaults(const wchar_t* values) {
        isqlite3_db* ui = handle(L"iui_cfg_db");
        ASSERT_GE(ui->execDML(L"delete from def_hotkey;"), 0);
        ASSERT_GE(ui->execDML(
                      (std::wstring(L"insert into def_hotkey (id, modifiers, vk) values ") + values).c_str()),
                  1);
    }
    // "id:modifiers:vk:state" of the ids 1..9 in force.
    std::string in_force() {
        std::string text;
        for (uint32_t id = 1; id < 10; ++id) {
            int32_t modifiers = 0, vk = 0, state = 0;
            if (keys_->get_hotkey_ex(id, &modifiers, &vk, &state))
                text += std::to_string(id) + ":" + std::to_string(modifiers) + ":" + std::to_string(vk) +
                        ":" + std::to_string(state) + " ";
        }
        return text;
    }

    qel::data::ihotkey* keys_ = nullptr;
};

TEST_F(HotKeys, ANewUiDatabaseShipsTheFourDefaults) {
    EXPECT_EQ(rows(handle(L"iui_cfg_db"), "select id, modifiers, vk from def_hotkey order by id", 3),
              "1|3|65\n2|3|90\n3|3|83\n7|3|87\n");
    keys_->load_default_hotkeys();
    // An empty hotkey table keeps the defaults in force.
    keys_->reload_hotkeys();
    EXPECT_EQ(in_force(), "1:3:65:0 2:3:90:0 3:3:83:0 7:3:87:0 ");
}

TEST_F(HotKeys, StoreSavesNewIdsBesideStoredRows) {
    defaults(L"(1, 2, 10), (2, 2, 20)");
    keys_->load_default_hotkeys();
    keys_->store_hotkeys();
    drain_user();
    keys_->set_hotkey(1, 4, 11);
    keys_->set_hotkey(6, 1, 66);
    keys_->store_hotkeys();
    drain_user();
    EXPECT_EQ(user_rows("select id, modifiers, vk from hotkey order by id", 3), "1|4|11\n2|2|20\n6|1|66\n");
    // The stored rows replace the defaults in force.
    isqlite3_db* user = handle(L"isqlite3_db");
    ASSERT_EQ(user->execDML(L"delete from hotkey where id <> 6;"), 2);
    keys_->reload_hotkeys();
    EXPECT_EQ(in_force(), "6:1:66:0 ");
}

TEST_F(HotKeys, ResetRestoresAMissingDefault) {
    defaults(L"(1, 2, 10), (2, 2, 20)");
    keys_->load_default_hotkeys();
    isqlite3_db* user = handle(L"isqlite3_db");
    ASSERT_EQ(user->execDML(L"insert into hotkey (id, modifiers, vk) values (1, 8, 99), (5, 1, 1);"), 2);
    keys_->reset_hotkeys();
    EXPECT_EQ(user_rows("select id, modifiers, vk from hotkey order by id", 3), "1|2|10\n2|2|20\n5|1|1\n");
    EXPECT_EQ(in_force(), "1:2:10:0 2:2:20:0 5:1:1:0 ");
    int32_t modifiers = 0, vk = 0;
    EXPECT_TRUE(keys_->get_default_hotkey(2, &modifiers, &vk));
    EXPECT_EQ(vk, 20);
    EXPECT_FALSE(keys_->get_default_hotkey(5, &modifiers, &vk));
}

TEST_F(HotKeys, StateSurvivesSetAndUnknownIdsStayUnknown) {
    defaults(L"(1, 2, 10)");
    keys_->load_default_hotkeys();
    keys_->set_hotkey_state(1, 2);
    keys_->set_hotkey_state(4, 1);
    keys_->set_hotkey(1, 3, 12);
    keys_->set_hotkey(8, 1, 2);
    EXPECT_EQ(in_force(), "1:3:12:2 8:1:2:0 ");
    EXPECT_EQ(keys_->get_hotkey_state(4), 0);
    // A second load forgets the changes.
    keys_->load_default_hotkeys();
    EXPECT_EQ(in_force(), "1:2:10:0 ");
}

TEST_F(HotKeys, TheSharedObjectIsOneAndIdsMakeSeparateOnes) {
    EXPECT_EQ(make<qel::data::ihotkey>(L"ihotkey"), keys_);
    keys_->release();  // ignored
    keys_->set_hotkey(1, 1, 1);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(store_->query_interface_by_iid(&first, 4195));
    ASSERT_TRUE(store_->query_interface_by_iid(&second, 4195));
    EXPECT_NE(first, second);
    EXPECT_NE(first, static_cast<void*>(keys_));
    auto* separate = static_cast<qel::data::ihotkey*>(first);
    EXPECT_FALSE(separate->get_hotkey(1, nullptr, nullptr));
    // Freed by the last release (the sanitizer builds see a leak otherwise).
    separate->release();
    static_cast<qel::data::ihotkey*>(second)->release();
    void* out = nullptr;
    EXPECT_FALSE(store_->query_interface(&out, L"IHOTKEY"));
    EXPECT_FALSE(store_->query_interface(&out, L"ihotkey "));
}

}  // namespace
