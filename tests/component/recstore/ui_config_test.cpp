// UI settings: fifty members read key by key from the section tables of the UI-settings database.
#include <fstream>

#include "recstore_fixture.h"
#include "winport/service_keys.h"

namespace {

// statebank's side of the record: it owns the three text objects.
class settings_record final : public qel::glb::ui_settings_record {
public:
    settings_record() {
        check_url = &url_;
        qel_pwd = &pwd_;
        office = &office_;
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"test record"; }

private:
    qel::kx::str_impl url_, pwd_, office_;
};

class UiSettings : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        std::ofstream(keys_ / "service_keys.ini") << "[keys]\nqel_pwd=abcd1234\ncheck_url=http://x:8003/c\n";
        winport::set_service_keys_file(keys_.wide("service_keys.ini"));
        config_.reset(make<qel::data::ui_config>(L"ui_config"));
        config_->set_enabled(true);
    }
    void TearDown() override {
        winport::set_service_keys_file({});
        config_.reset(nullptr);
        RecstoreTest::TearDown();
    }
    void store(const wchar_t* sql) { ASSERT_EQ(handle(L"iui_cfg_db")->execDML(sql), 1) << sql; }
    int misses() { return host_.log.count(L"ui_config_impl::read_ui_value() exec_and_get_record false "); }

    TempFolder keys_;
    qel::kx::iface_holder<qel::data::ui_config> config_{nullptr};
};

TEST_F(UiSettings, AnEmptyDatabaseGivesEveryDefault) {
    settings_record record;
    ASSERT_TRUE(config_->read_ui(&record));
    EXPECT_EQ(misses(), 50);
    struct expected {
        int32_t value, wanted;
    };
    const expected cases[] = {
        {record.max_msg_len, 12},     {record.conference_member_max, 31},
        {record.white_list_max, 200}, {record.nic_net_detect_sec, 3},
        {record.customized_type, 2},  {record.hide_photo, 1},
        {record.hide_share_space, 0}, {record.busi_notice_center_top, 1},
        {record.show_more, 0},        {record.unread_msg_remind_interval, 5},
    };
    for (const auto& [value, wanted] : cases) EXPECT_EQ(value, wanted);
    EXPECT_STREQ(record.check_url->c_str(), L"http://x:8003/c");
    EXPECT_STREQ(record.qel_pwd->c_str(), L"abcd1234");
    EXPECT_STREQ(record.office->c_str(), L"Ferlo办公秘书");
    // The default hot keys are loaded into the shared object.
    int32_t modifiers = 0, vk = 0;
    EXPECT_TRUE(make<qel::data::ihotkey>(L"ihotkey")->get_default_hotkey(1, &modifiers, &vk));
    EXPECT_FALSE(config_->read_ui(nullptr));
}

TEST_F(UiSettings, StoredValuesReplaceDefaultsByTheirExactKey) {
    store(L"insert into custom (custom_key, custom_value) values ('hide_photo', '0');");
    store(L"insert into custom (custom_key, custom_value) values ('check_url', '');");
    store(L"insert into custom (custom_key, custom_value) values ('hide_app', ' 7x');");
    store(L"insert into chat (chat_key, chat_value) values ('max_msg_len', 'many');");
    store(L"insert into config (config_key, config_value) values ('o''key', 'v');");
    settings_record record;
    ASSERT_TRUE(config_->read_ui(&record));
    EXPECT_EQ(record.hide_photo, 1);
    EXPECT_STREQ(record.check_url->c_str(), L"");
    EXPECT_EQ(record.hide_app, 7);
    EXPECT_EQ(record.max_msg_len, 0);
    EXPECT_EQ(misses(), 47);
    EXPECT_EQ(config_->get_string(L"custom", L"check_url", L"fallback"), L"fallback");
    EXPECT_EQ(config_->get_string(L"config", L"o'key", L"fallback"), L"v");
}

TEST_F(UiSettings, SectionsOutsideTheSevenRunNothing) {
    store(L"insert into chat (chat_key, chat_value) values ('k', '5');");
    EXPECT_EQ(config_->get_int(L"chat", L"k", 1), 5);
    const wchar_t* sections[] = {L"chat where 1=1 --", L"Chat", L"sqlite_master", nullptr};
    for (const wchar_t* section : sections) {
        EXPECT_EQ(config_->get_int(section, L"k", 9), 9);
        qel::kx::istr* out = nullptr;
        EXPECT_FALSE(config_->read_ui_value(section, L"k", &out, L"d"));
        qel::kx::iface_holder<qel::kx::istr> held(out);
        EXPECT_STREQ(out->c_str(), L"d");
    }
    EXPECT_EQ(misses(), 8);
    // Disabled, nothing is read.
    config_->set_enabled(false);
    EXPECT_EQ(config_->get_int(L"chat", L"k", 1), 1);
}

}  // namespace
