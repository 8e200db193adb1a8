// The order of a write batch's end: the closing steps inside the write, once per key, then the
// write's end, then the reports; with no batch open, steps and reports run at once, and a batch
// without a write runs its steps at once.
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "parlo_net/write_batch.h"

namespace {

using parlo::network::afterWriteBatch;
using parlo::network::beforeWriteBatchEnds;
using parlo::network::WriteBatch;

// A write whose end is noted in `events`, as the batch's transaction would commit.
std::shared_ptr<void> writeNotedIn(std::vector<std::string>& events) {
    return std::shared_ptr<void>(new int(0), [&events](void* write) {
        events.push_back("commit");
        delete static_cast<int*>(write);
    });
}

TEST(WriteBatchTest, ClosingStepsRunOncePerKeyInsideTheWriteAndReportsAfterIt) {
    std::vector<std::string> events;
    const int ranges = 0;
    const int other = 0;
    {
        WriteBatch batch(writeNotedIn(events));
        for (int reply = 0; reply < 3; ++reply) {
            afterWriteBatch([&events, reply] { events.push_back("report " + std::to_string(reply)); });
            beforeWriteBatchEnds(&ranges, [&events, reply] { events.push_back("ranges " + std::to_string(reply)); });
        }
        beforeWriteBatchEnds(&other, [&events] { events.push_back("other"); });
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"ranges 0", "other", "commit", "report 0", "report 1", "report 2"}));
}

TEST(WriteBatchTest, WithNoBatchOpenStepsAndReportsRunAtOnce) {
    std::vector<std::string> events;
    const int key = 0;
    beforeWriteBatchEnds(&key, [&events] { events.push_back("step"); });
    beforeWriteBatchEnds(&key, [&events] { events.push_back("step"); });
    afterWriteBatch([&events] { events.push_back("report"); });
    EXPECT_EQ(events, (std::vector<std::string>{"step", "step", "report"}));
}

// Each completion of a batch that holds no write stores alone; a step waiting for the batch's end
// would leave what it writes behind the rows, where a crash could cut it off.
TEST(WriteBatchTest, ABatchWithoutAWriteRunsItsStepsAtOnce) {
    std::vector<std::string> events;
    const int key = 0;
    {
        WriteBatch batch(nullptr);
        beforeWriteBatchEnds(&key, [&events] { events.push_back("step"); });
        EXPECT_EQ(events, (std::vector<std::string>{"step"}));
        afterWriteBatch([&events] { events.push_back("report"); });
    }
    EXPECT_EQ(events, (std::vector<std::string>{"step", "report"}));
}

TEST(WriteBatchTest, AStepThatThrowsLeavesTheOthersTheCommitAndTheReports) {
    std::vector<std::string> events;
    const int first = 0;
    const int second = 0;
    {
        WriteBatch batch(writeNotedIn(events));
        afterWriteBatch([&events] { events.push_back("report"); });
        beforeWriteBatchEnds(&first, [] { throw std::runtime_error("range write failed"); });
        beforeWriteBatchEnds(&second, [&events] { events.push_back("second"); });
    }
    EXPECT_EQ(events, (std::vector<std::string>{"second", "commit", "report"}));
}

}  // namespace
