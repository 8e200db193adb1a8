// Sync times over the real sync_msg table of recstore.
#include "statebank_fixture.h"

namespace {

class SyncTimes : public StatebankTest {
protected:
    qel::glb::isync_msg_mgr* times() { return manager<qel::glb::isync_msg_mgr>(L"isync_msg_mgr"); }
};

TEST_F(SyncTimes, TheNewestReportedTimeIsSavedAndNeverLowered) {
    auto* sync = times();
    EXPECT_TRUE(sync->SaveToDb(1, 7));  // before Init nothing is written
    ASSERT_TRUE(sync->Init());
    // The lower 50 and the repeated 100 must not count; the largest report, 200, is what gets
    // saved.
    for (int64_t time : {100, 50, 100, 200}) sync->SetSaveTime(1, 7, time);
    EXPECT_TRUE(sync->SaveToDb(1, 7));
    EXPECT_TRUE(sync->SaveToDb(2, 7));  // never reported: nothing to write
    EXPECT_EQ(user_rows("select type, session_id, timestamp from sync_msg", 3), "1|7|200\n");
    sync->SetSaveTime(1, 8, 10);
    // The row is planted without the manager's knowledge. Saving the reported 10 must leave the
    // 90, so the stored time counts too, not just the reports.
    ASSERT_EQ(user_db()->execDML(L"insert into sync_msg (type, session_id, timestamp) values (1, 8, 90)"), 1);
    EXPECT_TRUE(sync->SaveToDb(1, 8));
    EXPECT_EQ(user_rows("select timestamp from sync_msg where session_id = 8"), "90\n");
}

TEST_F(SyncTimes, InitReadsEveryStoredTimeAndTheLatest) {
    auto* sync = times();
    ASSERT_TRUE(sync->Init());
    EXPECT_EQ(sync->GetMaxTime(), 0);
    sync->SetSaveTime(1, 7, 50);
    ASSERT_EQ(user_db()->execDML(
                  L"insert into sync_msg (type, session_id, timestamp) values (1, 7, 500), (2, 7, 900)"),
              2);
    // A second Init reads the table afresh and picks up rows added since the first.
    ASSERT_TRUE(sync->Init());
    // The session comes first and the type second here, the reverse of SetSaveTime and SaveToDb.
    EXPECT_EQ(sync->GetInitTime(7, 1), 500);
    EXPECT_EQ(sync->GetInitTime(7, 2), 900);
    // A session without a stored row gives 0, just as GetMaxTime does for an empty table.
    EXPECT_EQ(sync->GetInitTime(8, 1), 0);
    EXPECT_EQ(sync->GetMaxTime(), 900);
    // The save time reported before Init went with it.
    EXPECT_TRUE(sync->SaveToDb(1, 7));
    EXPECT_EQ(user_rows("select timestamp from sync_msg where type = 1"), "500\n");
}

}  // namespace
