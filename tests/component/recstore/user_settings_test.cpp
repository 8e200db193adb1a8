// User settings, version records and system messages of the user database.
#include <thread>
#include <vector>

#include "framework/text.h"
#include "recstore_fixture.h"

namespace {

template <class T>
using held = qel::kx::iface_holder<T>;

class UserSettings : public RecstoreTest {};

TEST_F(UserSettings, OneKeyHoldsOneValuePerDatabase) {
    held<qel::data::iuser_config> user(make<qel::data::iuser_config>(L"iuser_config"));
    held<qel::data::iuser_config> system(make<qel::data::iuser_config>(L"iuser_config"));
    system->set_system(1);
    EXPECT_EQ(user->get_int(L"mf_top", -7), -7);
    ASSERT_TRUE(user->set_int(L"mf_top", 11));
    ASSERT_TRUE(system->set_int(L"mf_top", 22));
    ASSERT_TRUE(user->replace(L"it's", L"o'clock"));
    drain_user();
    EXPECT_EQ(user->get_int(L"mf_top", -7), 11);
    EXPECT_EQ(system->get_int(L"mf_top", -7), 22);
    EXPECT_EQ(settings_rows("select value from config where key = 'mf_top'"), "22\n");
    qel::kx::istr* text = nullptr;
    EXPECT_TRUE(user->get_by_key(L"it's", &text, L"none"));
    held<qel::kx::istr> held_text(text);
    EXPECT_STREQ(text->c_str(), L"o'clock");
    EXPECT_FALSE(system->replace(nullptr, L"x"));
    EXPECT_FALSE(system->replace(L"x", nullptr));
}

TEST_F(UserSettings, NumbersAreWrittenAndReadIndependentOfTheLocale) {
    held<qel::data::iuser_config> config(make<qel::data::iuser_config>(L"iuser_config"));
    ASSERT_TRUE(config->set_double(L"ratio", 3.14159265));
    ASSERT_TRUE(config->set_int64(L"big", int64_t{1} << 40));
    ASSERT_TRUE(config->replace(L"word", L"abc"));
    ASSERT_TRUE(config->replace(L"lead", L"  -42xyz"));
    drain_user();
    EXPECT_EQ(user_rows("select value from config where key = 'ratio'"), "3.14159\n");
    EXPECT_DOUBLE_EQ(config->get_double(L"ratio", 0), 3.14159);
    EXPECT_EQ(config->get_int64(L"big", 0), int64_t{1} << 40);
    // A stored text that is no number reads as 0, not as the default.
    EXPECT_EQ(config->get_int(L"word", 5), 0);
    EXPECT_EQ(config->get_double(L"word", 5.5), 0.0);
    EXPECT_EQ(config->get_int(L"lead", 5), -42);
    qel::kx::istr* text = nullptr;
    EXPECT_FALSE(config->get_by_key(L"absent", &text, nullptr));
    held<qel::kx::istr> held_text(text);
    EXPECT_STREQ(text->c_str(), L"");
}

TEST_F(UserSettings, CheckVersionWritesTheMarkOnce) {
    held<qel::data::iuser_config> config(make<qel::data::iuser_config>(L"iuser_config"));
    EXPECT_TRUE(config->check_version());
    drain_user();
    EXPECT_EQ(user_rows("select value from config where key = 'version'"), "100\n");
    ASSERT_TRUE(config->replace(L"version", L"100"));  // nothing else changes it
    EXPECT_TRUE(config->check_version());
    drain_user();
    EXPECT_EQ(user_rows("select count(*) from config"), "1\n");
}

class VersionRecords : public RecstoreTest {};

TEST_F(VersionRecords, SettersOfANewPairInOnePeriodKeepTheLaterValue) {
    held<qel::data::iversion_mgr> versions(make<qel::data::iversion_mgr>(L"iversion_mgr"));
    EXPECT_EQ(versions->get_version(L"o'id", 1), 0);
    versions->set_version(L"o'id", 1, 5);
    versions->set_version(L"o'id", 1, 6);
    versions->set_version(L"o'id", 2, 9);
    drain_user();
    EXPECT_EQ(versions->get_version(L"o'id", 1), 6);
    EXPECT_EQ(versions->get_flag(L"o'id", 1), 0);
    EXPECT_EQ(versions->get_version(L"o'id", 2), 9);
    versions->set_flag(L"o'id", 1, 3);
    versions->set_flag(L"new", 1, 4);
    drain_user();
    EXPECT_EQ(versions->get_version(L"o'id", 1), 6);
    EXPECT_EQ(versions->get_flag(L"o'id", 1), 3);
    EXPECT_EQ(versions->get_version(L"new", 1), 0);
    EXPECT_EQ(versions->get_flag(L"new", 1), 4);
    EXPECT_EQ(user_rows("select count(*) from version_mgr"), "3\n");
}

class SystemMessages : public RecstoreTest {
protected:
    bool insert(int32_t type, const wchar_t* text, int64_t time) {
        held<qel::data::isys_msg_info> record(make<qel::data::isys_msg_info>(L"isys_msg_info"));
        record->id = 7;  // never used
        record->type = type;
        record->content->assign(text);
        record->timestamp = time;
        return op_->insert(record.get());
    }
    // "id|type|content|time" lines of get_by_type.
    std::string listed(int32_t type) {
        qel::kx::ivec_dll* list = nullptr;
        const bool ran = op_->get_by_type(type, &list);
        held<qel::kx::ivec_dll> held_list(list);
        if (!ran) return "<failed>";
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* record = static_cast<qel::data::isys_msg_info*>(list->get());
            text += std::to_string(record->id) + "|" + std::to_string(record->type) + "|" +
                    qel::kx::utility::wide_to_utf8(record->content->c_str()) + "|" +
                    std::to_string(record->timestamp) + "\n";
        }
        return text;
    }

    held<qel::data::isys_msg_op> op_{nullptr};
    void SetUp() override {
        RecstoreTest::SetUp();
        op_.reset(make<qel::data::isys_msg_op>(L"isys_msg_op"));
    }
    void TearDown() override {
        op_.reset(nullptr);
        RecstoreTest::TearDown();
    }
};

TEST_F(SystemMessages, IdsStartAt100AndRowsComeOldestFirst) {
    EXPECT_EQ(listed(3), "");
    ASSERT_TRUE(insert(3, L"it's late", 200));
    ASSERT_TRUE(insert(3, L"early", 100));
    ASSERT_TRUE(insert(4, L"other", 50));
    EXPECT_EQ(listed(3), "101|3|early|100\n100|3|it's late|200\n");
    EXPECT_TRUE(op_->delete_by_id(101));
    EXPECT_FALSE(op_->delete_by_id(101));
    EXPECT_TRUE(op_->delete_by_type(4));
    EXPECT_FALSE(op_->delete_by_type(4));
    EXPECT_EQ(listed(3), "100|3|it's late|200\n");
    EXPECT_FALSE(op_->insert(nullptr));
}

TEST_F(SystemMessages, InsertsFromManyThreadsNeverShareAnId) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([this] {
            for (int n = 0; n < 10; ++n) EXPECT_TRUE(insert(1, L"x", n));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(user_rows("select count(distinct id), min(id), max(id) from sys_msg", 3), "40|100|139\n");
}

TEST_F(SystemMessages, CopyKeepsTheTargetsOwnText) {
    held<qel::data::isys_msg_info> source(make<qel::data::isys_msg_info>(L"isys_msg_info"));
    held<qel::data::isys_msg_info> target(make<qel::data::isys_msg_info>(L"isys_msg_info"));
    qel::kx::istr* own = target->content;
    source->content->assign(L"hello");
    source->id = 3;
    source->timestamp = 9;
    ASSERT_TRUE(target->copy_from(source.get()));
    EXPECT_EQ(target->content, own);
    EXPECT_STREQ(target->content->c_str(), L"hello");
    source->content->assign(L"changed");
    EXPECT_STREQ(target->content->c_str(), L"hello");
    EXPECT_EQ(target->id, 3);
    EXPECT_EQ(target->timestamp, 9);
    EXPECT_FALSE(target->copy_from(nullptr));
}

}  // namespace
