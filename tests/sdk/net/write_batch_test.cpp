// The order of a write batch's end: the closing steps inside the write, once per key, then the
// write's end, then the reports, told whether the write reached the store; with no batch open,
// steps and reports run at once, and a batch without a write runs its steps at once.
#include "parlo_net/write_batch.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using parlo::network::afterWriteBatch;
using parlo::network::BatchWrite;
using parlo::network::beforeWriteBatchEnds;
using parlo::network::WriteBatch;

// A write whose end is noted in `events`, committing as `commits` says (a full disk, a locked
// file or an I/O error fail it).
class NotedWrite final : public BatchWrite {
public:
    NotedWrite(std::vector<std::string>& events, bool commits) : events_(events), commits_(commits) {}
    bool commit() override {
        events_.push_back(commits_ ? "commit" : "commit failed");
        return commits_;
    }

private:
    std::vector<std::string>& events_;
    bool commits_;
};

std::unique_ptr<BatchWrite> writeNotedIn(std::vector<std::string>& events, bool commits = true) {
    return std::make_unique<NotedWrite>(events, commits);
}

// A report that notes its name and whether it was told its rows are stored.
WriteBatch::Report reportNotedIn(std::vector<std::string>& events, std::string name) {
    return [&events, name = std::move(name)](bool stored) {
        events.push_back(name + (stored ? " stored" : " lost"));
    };
}

TEST(WriteBatchTest, ClosingStepsRunOncePerKeyInsideTheWriteAndReportsAfterIt) {
    std::vector<std::string> events;
    const int ranges = 0;
    const int other = 0;
    {
        WriteBatch batch(writeNotedIn(events));
        for (int reply = 0; reply < 3; ++reply) {
            afterWriteBatch(reportNotedIn(events, "report " + std::to_string(reply)));
            beforeWriteBatchEnds(&ranges,
                                 [&events, reply] { events.push_back("ranges " + std::to_string(reply)); });
        }
        beforeWriteBatchEnds(&other, [&events] { events.push_back("other"); });
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"ranges 0", "other", "commit", "report 0 stored",
                                                "report 1 stored", "report 2 stored"}));
}

TEST(WriteBatchTest, WithNoBatchOpenStepsAndReportsRunAtOnce) {
    std::vector<std::string> events;
    const int key = 0;
    beforeWriteBatchEnds(&key, [&events] { events.push_back("step"); });
    beforeWriteBatchEnds(&key, [&events] { events.push_back("step"); });
    afterWriteBatch(reportNotedIn(events, "report"));
    EXPECT_EQ(events, (std::vector<std::string>{"step", "step", "report stored"}));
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
        afterWriteBatch(reportNotedIn(events, "report"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"step", "report stored"}));
}

TEST(WriteBatchTest, AStepThatThrowsLeavesTheOthersTheCommitAndTheReports) {
    std::vector<std::string> events;
    const int first = 0;
    const int second = 0;
    {
        WriteBatch batch(writeNotedIn(events));
        afterWriteBatch(reportNotedIn(events, "report"));
        beforeWriteBatchEnds(&first, [] { throw std::runtime_error("range write failed"); });
        beforeWriteBatchEnds(&second, [&events] { events.push_back("second"); });
    }
    EXPECT_EQ(events, (std::vector<std::string>{"second", "commit", "report stored"}));
}

// A commit that fails takes every row of the batch with it: no report may tell of a stored row.
TEST(WriteBatchTest, ACommitThatFailsTellsEveryReportItsRowsAreLost) {
    std::vector<std::string> events;
    const int ranges = 0;
    {
        WriteBatch batch(writeNotedIn(events, false));
        afterWriteBatch(reportNotedIn(events, "first"));
        beforeWriteBatchEnds(&ranges, [&events] { events.push_back("ranges"); });
        afterWriteBatch(reportNotedIn(events, "second"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"ranges", "commit failed", "first lost", "second lost"}));
}

}  // namespace
