// Message sync times: one row per conversation, whose time never moves back.
#include <thread>
#include <vector>

#include "recstore_fixture.h"

namespace {

class SyncTimes : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::isync_msg_op>(L"isync_msg_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    bool insert(int32_t type, uint32_t session, int64_t time, qel::data::isync_msg_op* op = nullptr) {
        qel::kx::iface_holder<qel::data::isync_msg_info> record(
            make<qel::data::isync_msg_info>(L"isync_msg_info"));
        record->type = type;
        record->session_id = session;
        record->timestamp = time;
        return (op ? op : op_)->insert(record.get());
    }

    std::string stored() {
        return user_rows("select type, session_id, timestamp from sync_msg order by type", 3);
    }

    qel::data::isync_msg_op* op_ = nullptr;
};

TEST_F(SyncTimes, AStoredTimeOnlyMovesForward) {
    struct step {
        int64_t time;
        const char* kept;
    };
    const step steps[] = {{700, "1|4000000000|700\n"},
                          {500, "1|4000000000|700\n"},
                          {700, "1|4000000000|700\n"},
                          {900, "1|4000000000|900\n"}};
    for (const auto& s : steps) {
        EXPECT_TRUE(insert(1, 4000000000u, s.time)) << s.time;
        EXPECT_EQ(stored(), s.kept) << s.time;
    }
    EXPECT_TRUE(insert(2, 1, 10));
    EXPECT_EQ(stored(), "1|4000000000|900\n2|1|10\n");
}

TEST_F(SyncTimes, SaversOnManyThreadsLeaveTheGreatestTime) {
    std::vector<std::thread> savers;
    for (int t = 0; t < 6; ++t) {
        savers.emplace_back([this, t] {
            qel::kx::iface_holder<qel::data::isync_msg_op> op(make<qel::data::isync_msg_op>(L"isync_msg_op"));
            // The threads' times rise together, so nearly every save races another with a greater time.
            for (int i = 1; i <= 100; ++i) insert(0, 9, int64_t{i} * 10 + t, op.get());
        });
    }
    for (auto& saver : savers) saver.join();
    EXPECT_EQ(stored(), "0|9|1005\n");
}

TEST_F(SyncTimes, ReadsAndDeletesReportWhatHappened) {
    auto* found = reinterpret_cast<qel::data::isync_msg_info*>(uintptr_t{1});
    EXPECT_TRUE(op_->get_by_type_session_id(3, 4, &found));
    EXPECT_EQ(found, nullptr);
    qel::kx::ivec_dll* all = nullptr;
    ASSERT_TRUE(op_->get_all(&all));
    EXPECT_EQ(all->size(), 0);
    all->release();
    EXPECT_FALSE(op_->delete_all());

    ASSERT_TRUE(insert(3, 4, -5));
    ASSERT_TRUE(insert(3, 5, 1LL << 40));
    ASSERT_TRUE(op_->get_by_type_session_id(3, 5, &found));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->timestamp, 1LL << 40);
    qel::data::isync_msg_info* copy = nullptr;
    ASSERT_TRUE(found->clone(&copy));
    EXPECT_NE(copy, found);
    EXPECT_EQ(copy->type, 3);
    EXPECT_EQ(copy->session_id, 5u);
    EXPECT_EQ(copy->timestamp, 1LL << 40);
    EXPECT_FALSE(copy->copy_from(nullptr));
    copy->release();
    found->release();

    ASSERT_TRUE(op_->get_all(&all));
    ASSERT_EQ(all->size(), 2);
    all->release();
    EXPECT_FALSE(op_->delete_by_type_session_id(3, 6));
    EXPECT_TRUE(op_->delete_by_type_session_id(3, 4));
    EXPECT_TRUE(op_->delete_all());
    EXPECT_EQ(stored(), "");
}

TEST_F(SyncTimes, AFailedStatementIsAFailure) {
    handle(L"isqlite3_db")->execDML(L"drop table sync_msg;");
    EXPECT_FALSE(insert(1, 1, 1));
    qel::data::isync_msg_info* found = nullptr;
    EXPECT_FALSE(op_->get_by_type_session_id(1, 1, &found));
    qel::kx::ivec_dll* all = nullptr;
    EXPECT_FALSE(op_->get_all(&all));
    EXPECT_EQ(all, nullptr);
    EXPECT_FALSE(op_->delete_all());
}

}  // namespace
