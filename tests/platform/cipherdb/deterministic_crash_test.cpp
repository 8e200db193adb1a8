#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"
#include "crash_vfs.h"
#include "lone_fork.h"
#include "peers/sqlcipher_tool.h"

namespace cipherdb_test {
namespace {

using crash_vfs::Action;
using crash_vfs::File;
using crash_vfs::Step;

constexpr int kRows = 200;
constexpr int kNewRows = 100;
constexpr int kJournalHeaderSize = 512;  // one sector (the device overwrites safely)
constexpr int kJournalRecordSize = 4 + cipherdb::kPageSize + 4;

// One transaction that changes every page and adds some, then a second one that writes again.
const std::string kWork =
    "BEGIN; UPDATE t SET name = 'changed';"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
    std::to_string(kNewRows) +
    ") INSERT INTO t(name, pad) SELECT 'new', randomblob(300) FROM n;"
    "COMMIT;"
    "INSERT INTO t(name) VALUES ('later');";

const std::string kNone = std::to_string(kRows) + "|0\nok\n";
const std::string kAll = std::to_string(kRows + kNewRows) + "|" + std::to_string(kRows) + "\nok\n";

// Where in the work the child dies: before the `occurrence`-th step of this action on this file
// (negative: counted from the last).
struct CrashCase {
    const char* name;
    Action action;
    File file;
    int occurrence;
    const std::string& expected;
    bool corruptLastJournalRecord = false;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

// The number (from 1) of the step a case dies at, in the recorded steps of the work.
int stepNumber(const std::vector<Step>& steps, const CrashCase& c) {
    std::vector<int> matching;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].action == c.action && steps[i].file == c.file)
            matching.push_back(static_cast<int>(i) + 1);
    if (matching.empty()) return 0;
    const int index = c.occurrence > 0 ? c.occurrence - 1 : static_cast<int>(matching.size()) + c.occurrence;
    return index >= 0 && index < static_cast<int>(matching.size()) ? matching[index] : 0;
}

int runWork(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = cipherdb::open(path.c_str(), &db);
    if (rc == SQLITE_OK) rc = cipherdb::key(db, kKey.data(), static_cast<int>(kKey.size()));
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kWork.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

// Tears the page image at `imageOffset` of a journal: adds 1 to a byte that SQLite's checksum
// samples (every 200th from the end), so the sum over the stored bytes grows by exactly one.
void tearPageImage(const std::string& journal, long imageOffset) {
    std::fstream stream(journal, std::ios::in | std::ios::out | std::ios::binary);
    for (long at = imageOffset + cipherdb::kPageSize - 200; at > imageOffset; at -= 200) {
        stream.seekg(at);
        char byte = 0;
        stream.get(byte);
        if (static_cast<unsigned char>(byte) == 0xff) continue;
        stream.seekp(at);
        stream.put(static_cast<char>(byte + 1));
        return;
    }
}

class DeterministicCrashTest : public CipherdbTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    void SetUp() override {
        CipherdbTest::SetUp();
        Db db(path("c.db"), kKey);
        ASSERT_EQ(
            db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, pad BLOB);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                    std::to_string(kRows) + ") INSERT INTO t SELECT i, 'kept', randomblob(300) FROM n;"),
            SQLITE_OK);
    }

    // The steps of the work on a copy of the database: the same file gives the same steps.
    std::vector<Step> recordWork() {
        copyFile(path("c.db"), path("record.db"));
        crash_vfs::startRecording();
        EXPECT_EQ(runWork(path("record.db")), SQLITE_OK);
        return crash_vfs::stopRecording();
    }

    void crashChildAt(int step) {
        std::string refusal;
        const pid_t child = lone_fork::fork_alone(refusal);
        ASSERT_GE(child, 0) << refusal;
        if (child == 0) {
            crash_vfs::killAt(step);
            runWork(path("c.db"));
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died at its step";
    }

    std::string checkHere(const std::string& name) {
        Db db(path(name), kKey);
        std::string counts = db.value("SELECT count(*) || '|' || sum(name = 'changed') FROM t");
        return counts + "\n" + db.value("PRAGMA integrity_check") + "\n";
    }
};

// The work goes through the phases a crash can hit, in this order.
TEST_F(DeterministicCrashTest, WorkPassesThroughEveryPhase) {
    const std::vector<Step> steps = recordWork();
    auto first = [&](Action action, File file) {
        return std::find_if(steps.begin(), steps.end(),
                            [&](const Step& s) { return s.action == action && s.file == file; }) -
               steps.begin();
    };
    std::string trace;
    for (const Step& step : steps) trace += crash_vfs::describe(step) + "\n";
    SCOPED_TRACE(trace);
    EXPECT_LT(first(Action::Write, File::Journal), first(Action::Sync, File::Journal));
    EXPECT_LT(first(Action::Sync, File::Journal), first(Action::Write, File::Database));
    EXPECT_LT(first(Action::Write, File::Database), first(Action::Sync, File::Database));
    EXPECT_LT(first(Action::Sync, File::Database), first(Action::Delete, File::Journal));
    EXPECT_LT(first(Action::Delete, File::Journal), static_cast<long>(steps.size()) - 1);
}

TEST_P(DeterministicCrashTest, RecoversAllOrNoneHereAndInTheTool) {
    const CrashCase& c = GetParam();
    const int step = stepNumber(recordWork(), c);
    ASSERT_GT(step, 0) << "the work has this phase";
    crashChildAt(step);
    ASSERT_TRUE(fileExists(path("c.db-journal")));
    if (c.corruptLastJournalRecord) {
        const long size = static_cast<long>(readFile(path("c.db-journal")).size());
        ASSERT_EQ((size - kJournalHeaderSize) % kJournalRecordSize, 0);
        tearPageImage(path("c.db-journal"), size - kJournalRecordSize + 4);
    }
    copyFile(path("c.db"), path("copy.db"));
    copyFile(path("c.db-journal"), path("copy.db-journal"));
    // (A journal that was not synced yet has no valid header: SQLite leaves it, cold, on disk.)
    EXPECT_EQ(checkHere("c.db"), c.expected);
    EXPECT_EQ(
        peers::runSqlcipher(path("copy.db"), kKey,
                            "SELECT count(*), sum(name = 'changed') FROM t;\nPRAGMA integrity_check;\n"),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeterministicCrashTest,
    ::testing::Values(
        // Header, then page number and page image of the first record: its checksum is missing.
        CrashCase{"JournalRecordTorn", Action::Write, File::Journal, 4, kNone},
        CrashCase{"JournalWrittenNotSynced", Action::Sync, File::Journal, 1, kNone},
        CrashCase{"JournalSynced", Action::Write, File::Database, 1, kNone},
        CrashCase{"MidDatabaseWrite", Action::Write, File::Database, 10, kNone},
        CrashCase{"DatabaseSyncedBeforeJournalDelete", Action::Delete, File::Journal, 1, kNone},
        CrashCase{"NextTransactionAfterCommit", Action::Write, File::Journal, -1, kAll},
        CrashCase{"CorruptedLastJournalRecord", Action::Write, File::Database, 1, kNone, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cipherdb_test
