// The enterprise directory download against the loopback's enterprise service: when the file is
// fetched, how it is stored, what the tree and full forms answer from the store, and what a
// faulty file leaves behind.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_core/utils.h"
#include "parlo_services/enter/download_enter_file_search.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::common::Utils;
using parlo::manager::serviceCenterMgr;
using parlo::service::enter::DownloadEnterFileSearch;
namespace result = parlo::service::result;

std::vector<std::string> deptIds(const std::list<parlo::types::DepartmentInfo>& depts) {
    std::vector<std::string> ids;
    for (const auto& d : depts) ids.push_back(Utils::toUTF8(d.deptId));
    return ids;
}

// Opened by the test; where a download waits once its answer came.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> wait = opened.get_future().share();
    std::atomic<bool> entered{false};
    bool open = false;

    void letThrough() {
        if (!std::exchange(open, true)) opened.set_value();
    }
};

// Its answer, which passed the sign-in check, waits at the gate before it is stored.
class GatedDownload : public DownloadEnterFileSearch {
public:
    static inline std::shared_ptr<Gate> gate;

    void onCompleted(parlo::service::enter::rpc_enter::DownloadEnterFileResult& completed) override {
        const std::shared_ptr<Gate> held = gate;
        held->entered = true;
        held->wait.wait();
        DownloadEnterFileSearch::onCompleted(completed);
    }
};

class EnterFileDownloadTest : public EnterDirectoryTest {
protected:
    std::shared_ptr<result::DepartmentTreeResult> tree(std::int32_t enterId, const std::string& deptId) {
        deliveries.clear();
        serviceCenterMgr.doService<DownloadEnterFileSearch>(deliveries.callback(), enterId, deptId);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::DepartmentTreeResult>();
    }

    std::shared_ptr<result::EnterFullResult> full(std::int32_t enterId, const std::string& deptId,
                                                  unsigned option) {
        deliveries.clear();
        serviceCenterMgr.doService<DownloadEnterFileSearch>(deliveries.callback(), enterId, deptId, option);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::EnterFullResult>();
    }

    // Marks the enterprise for a full download; its stored rows stay.
    void markForDownload(std::int32_t enterId) {
        exec("update enter_info set download_time = 0 where enter_id = " + std::to_string(enterId));
    }
};

TEST_F(EnterFileDownloadTest, TreeOfANeverDownloadedEnterpriseDownloadsStoresAndAnswersFromTheStore) {
    exec(
        "insert into sync_version_info(id, module_type, local_version, server_version) values (61, 1, 1, 2), "
        "(62, 1, 1, 2)");

    auto root = tree(smallEnter, "0");
    ASSERT_TRUE(root);
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 1u);
    // user_count counts the memberships of the subtree: user 3 in A1 and A2 counts twice in A.
    EXPECT_EQ(
        column("select dept_id || ':' || user_count from department_info where enter_id = 61 order by 1"),
        (std::vector<std::string>{"A1:2", "A1x:0", "A2:1", "A:4", "B:1"}));
    EXPECT_EQ(column("select version from enter_info where enter_id = 61"), std::vector<std::string>{"7"});
    EXPECT_EQ(column("select download_time > 0 from enter_info where enter_id = 61"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(column("select id from sync_version_info where module_type = 1"),
              std::vector<std::string>{"62"});

    EXPECT_EQ(root->resultcode, 200);
    EXPECT_EQ(root->enterId, 61u);
    EXPECT_EQ(root->deptId, L"0");
    EXPECT_EQ(deptIds(root->depts), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(root->childDeptCount, 5u);
    EXPECT_EQ(root->userCount, 1u + 4u + 1u);
    ASSERT_EQ(root->deptUsers.size(), 1u);
    EXPECT_EQ(root->deptUsers.front().enterUser.userNumber, 5u);
    EXPECT_EQ(root->deptUsers.front().enterUser.realName, L"real 5");
    EXPECT_EQ(root->deptUsers.front().publicInfo.nickName, L"nick 5");

    // Answered from the store: a changed stored count shows, and nothing is asked again.
    exec("update department_info set user_count = 40 where enter_id = 61 and dept_id = 'A1'");
    auto a = tree(smallEnter, "A");
    ASSERT_TRUE(a);
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 1u);
    EXPECT_EQ(deptIds(a->depts), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(a->childDeptCount, 3u);
    EXPECT_EQ(a->userCount, 40u + 1u + 1u);
}

TEST_F(EnterFileDownloadTest, AnEmptyDepartmentIdIsTheRoot) {
    auto root = tree(smallEnter, "");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->deptId, L"0");
    EXPECT_EQ(deptIds(root->depts), (std::vector<std::string>{"B", "A"}));
}

// Up to 30 stale entries are answered locally and pulled one by one; one more downloads the file.
struct StaleCase {
    int stale;
    std::size_t laterDownloads;
    std::size_t pulls;
};

class StaleEntriesTest : public EnterFileDownloadTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleEntriesTest, PulledWhileFewDownloadedWhenMany) {
    const auto c = GetParam();
    download(largeEnter);
    exec("update dept_member_info set update_time = 0 where enter_id = 62 and user_id < " +
         std::to_string(101 + c.stale));

    auto answer = tree(largeEnter, "D");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultcode, 200);
    EXPECT_EQ(answer->deptUsers.size(), 31u);
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 1 + c.laterDownloads);
    ASSERT_TRUE(eventually([&] { return callsOf("getDeptMemberInfo") == c.pulls; }));
    // The pulls are told to the application as they are stored.
    ASSERT_TRUE(eventually([&] { return handlerCalls->calls().size() == c.pulls; }));
    EXPECT_EQ(column("select count(*) from dept_member_info where enter_id = 62 and update_time = 0"),
              std::vector<std::string>{"0"});
}

INSTANTIATE_TEST_SUITE_P(Limit, StaleEntriesTest,
                         ::testing::Values(StaleCase{30, 0, 30}, StaleCase{31, 1, 0}));

// A faulty file changes nothing stored; each case runs on an enterprise downloaded before and
// marked for a new download.
struct FaultCase {
    const char* name;
    loopback::EnterFileFault fault;
    std::int32_t code;
    std::wstring text;
};

class FileFaultTest : public EnterFileDownloadTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FileFaultTest, LeavesTheStoredCopyAsItWas) {
    const auto c = GetParam();
    download(smallEnter);
    markForDownload(smallEnter);
    const auto before = directoryRows();
    switches().set_file_fault(c.fault, otherEnter);

    auto answer = tree(smallEnter, "0");
    ASSERT_TRUE(answer);
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 2u);
    EXPECT_EQ(answer->resultcode, c.code);
    EXPECT_EQ(answer->resultmsg, c.text);
    EXPECT_TRUE(answer->depts.empty());
    EXPECT_TRUE(answer->deptUsers.empty());
    EXPECT_EQ(directoryRows(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileFaultTest,
    ::testing::Values(
        FaultCase{"NoFile", loopback::EnterFileFault::no_file, 200, L"ok"},
        FaultCase{"ShortSize", loopback::EnterFileFault::short_size, 60101, L"uncompress data failed."},
        FaultCase{"DamagedStream", loopback::EnterFileFault::damaged_stream, 60101,
                  L"uncompress data failed."},
        FaultCase{"NoUsers", loopback::EnterFileFault::no_users, 60101, L"unserialize data failed."},
        FaultCase{"SizeMinusOne", loopback::EnterFileFault::size_minus_one, 60101,
                  L"uncompress data failed."},
        FaultCase{"SizeMax", loopback::EnterFileFault::size_max, 60101, L"uncompress data failed."},
        FaultCase{"StreamShorterThanAnnounced", loopback::EnterFileFault::size_above_stream, 60101,
                  L"uncompress data failed."},
        FaultCase{"HugeAnnouncedSize", loopback::EnterFileFault::size_huge, 60101,
                  L"uncompress data failed."},
        FaultCase{"OtherEnterprise", loopback::EnterFileFault::other_enterprise, 60101,
                  L"unserialize data failed."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnterFileDownloadTest, AnotherEnterprisesFileIsRefusedWithBothIdsLogged) {
    switches().set_file_fault(loopback::EnterFileFault::other_enterprise, otherEnter);
    auto answer = tree(smallEnter, "0");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultcode, 60101);
    EXPECT_EQ(column("select count(*) from department_info"), std::vector<std::string>{"0"});
    EXPECT_EQ(linesWith("file.enterId=63, enterId=61").size(), 1u);
}

// A download answered once its sign-in has ended, while the next one runs on the same database,
// leaves the next one's store as it found it: the enterprise still to be downloaded.
TEST_F(EnterFileDownloadTest, AnAnswerAfterItsSignInEndedStoresNothingInTheNextOne) {
    service().set_reply_delay(loopback::kHeldReplies);
    deliveries.clear();
    serviceCenterMgr.doService<DownloadEnterFileSearch>(deliveries.callback(), smallEnter, std::string("0"));
    ASSERT_TRUE(eventually([&] { return callsOf("downloadEnterFileSearch") == 1; }));
    signInAgain();
    service().set_reply_delay(std::chrono::milliseconds(0));

    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::DepartmentTreeResult>()->resultcode, parlo::service::RESULT_NOT_LOGGED_IN);
    EXPECT_EQ(column("select download_time from enter_info where enter_id = 61"), std::vector<std::string>{"0"});
    EXPECT_EQ(column("select count(*) from department_info"), std::vector<std::string>{"0"});
    EXPECT_EQ(column("select count(*) from dept_member_info"), std::vector<std::string>{"0"});
}

// A sign-out and the next sign-in, on another user's database, while an answer that passed its
// sign-in check is about to be stored: the answer goes into its own sign-in's store before that
// sign-in ends, never into the next one's.
TEST_F(EnterFileDownloadTest, AnAnswerCheckedBeforeASignOutIsStoredInItsOwnSignInNotInTheNext) {
    const auto gate = std::make_shared<Gate>();
    GatedDownload::gate = gate;
    deliveries.clear();
    serviceCenterMgr.doService<GatedDownload>(deliveries.callback(), smallEnter, std::string("0"));
    const bool answered = eventually([&] { return gate->entered.load(); });
    std::atomic<bool> signedInAgain{false};
    std::thread next([&] {
        if (!answered) return;
        signInAgain(nextDatabaseUser());
        signedInAgain = true;
    });
    // Either the next sign-in is through, or the sign-out waits for the store.
    const bool outcome =
        answered && eventually([&] {
            return signedInAgain ||
                   !linesWith("the sign-in ends once the answers being stored are stored").empty();
        });
    gate->letThrough();
    next.join();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(outcome);

    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::DepartmentTreeResult>()->resultcode, 200);
    EXPECT_EQ(column("select count(*) from department_info"), std::vector<std::string>{"0"});
    EXPECT_EQ(column("select count(*) from dept_member_info"), std::vector<std::string>{"0"});
    signInAgain();
    EXPECT_NE(column("select download_time from enter_info where enter_id = 61"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(column("select count(*) from department_info"), std::vector<std::string>{"5"});
}

// Storing fails inside its transaction (a trigger): an enterprise without an earlier copy has
// nothing to answer from; one with a copy is answered from it.
TEST_F(EnterFileDownloadTest, AFailedStoreIsADatabaseErrorOnlyWithoutAnEarlierCopy) {
    download(largeEnter);
    exec("update dept_member_info set update_time = 0 where enter_id = 62");
    const auto before = directoryRows();
    exec(
        "create trigger refuse_depts before insert on department_info begin select raise(abort, 'refused'); end");

    auto never = tree(smallEnter, "0");
    ASSERT_TRUE(never);
    EXPECT_EQ(never->resultcode, 60200);
    EXPECT_EQ(never->resultmsg, L"database query error!!!");

    auto copied = tree(largeEnter, "D");
    ASSERT_TRUE(copied);
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 3u);
    EXPECT_EQ(copied->resultcode, 200);
    EXPECT_EQ(copied->deptUsers.size(), 31u);
    EXPECT_EQ(directoryRows(), before);
    exec("drop trigger refuse_depts");
}

std::vector<std::string> userTexts(const std::list<parlo::types::EnterUserFullInfo>& users) {
    std::vector<std::string> texts;
    for (const auto& u : users)
        texts.push_back(std::to_string(u.enterUser.userNumber) + ":" + Utils::toUTF8(u.enterUser.realName) +
                        ":" + Utils::toUTF8(u.publicInfo.nickName));
    return texts;
}

std::vector<std::string> memberTexts(const std::list<parlo::types::DeptMemberInfo>& members) {
    std::vector<std::string> texts;
    for (const auto& m : members)
        texts.push_back(Utils::toUTF8(m.deptId) + ":" + std::to_string(m.userNumber));
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> sortedDeptIds(const std::list<parlo::types::DepartmentInfo>& depts) {
    auto ids = deptIds(depts);
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct FullCase {
    const char* name;
    const char* deptId;
    unsigned option;
    std::vector<std::string> depts;
    std::vector<std::string> members;
    std::vector<std::string> users;
};

class FullFormTest : public EnterFileDownloadTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullFormTest, SelectsTheAskedParts) {
    const auto c = GetParam();
    download(smallEnter);
    auto answer = full(smallEnter, c.deptId, c.option);
    ASSERT_TRUE(answer);
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 1u);
    EXPECT_EQ(answer->resultcode, 200);
    EXPECT_EQ(sortedDeptIds(answer->depts), c.depts);
    EXPECT_EQ(memberTexts(answer->deptMembers), c.members);
    auto users = userTexts(answer->users);
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, c.users);
}

const std::vector<std::string> allDepts{"A", "A1", "A1x", "A2", "B"};
const std::vector<std::string> allMembers{"0:5", "A1:2", "A1:3", "A2:3", "A:1", "B:4"};
const std::vector<std::string> fullUsers{"1:real 1:nick 1", "2:real 2:nick 2", "3:real 3:nick 3",
                                         "4:real 4:nick 4", "5:real 5:nick 5"};
const std::vector<std::string> publicUsers{"1::nick 1", "2::nick 2", "3::nick 3", "4::nick 4", "5::nick 5"};

INSTANTIATE_TEST_SUITE_P(
    Options, FullFormTest,
    ::testing::Values(
        FullCase{"OptionZeroIsAll", "0", 0, allDepts, allMembers, fullUsers},
        FullCase{"AllFourBits", "0", 15, allDepts, allMembers, fullUsers},
        FullCase{"PublicFieldsOnly", "0", 4, {}, {}, publicUsers},
        FullCase{"DepartmentsOnly", "0", 8, allDepts, {}, {}}, FullCase{"NoKnownBit", "0", 16, {}, {}, {}},
        FullCase{
            "SubtreeOfA1", "A1", 0, {"A1", "A1x"}, {"A1:2", "A1:3"}, {"2:real 2:nick 2", "3:real 3:nick 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clients_test
