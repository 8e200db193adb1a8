// Offline-file lists through the message facade: the list type and peer the service receives
// for each session and file type, the log line of a pair it has no list for, and joining.

#include <gtest/gtest.h>
#include <parlo/service/message.h>
#include <proto/BaseDefine.pb.h>
#include <proto/OfflineFilesList.pb.h>

#include "facade_test_support.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/im_history_replies.h"

namespace facade_test {
namespace {

using parlo::service::Message;
using parlo::types::FileListType;
namespace result = parlo::service::result;

// Runs offline-file list calls through the message facade and compares the request that reaches
// the loopback service with the expected list type and peer. The fixture installs an empty
// successful answer, reads back the newest request and filters the captured log down to the error
// lines of the calls under test. The first test walks a table one request at a time, so the newest
// request belongs to the current row. The second holds the answers back, so that equal calls meet
// while the first is still running.
constexpr std::uint32_t kMate = 1234;

class MessageFileRecordsTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        // An empty list with code 200 is enough here, since the tests look at the request and not
        // at any files.
        replyWith(proto::CID_OfflineFileList, loopback::offline_files_reply(200, {}, false));
    }

    // The list request the service received last.
    proto::OfflineFileListReq lastSent() const {
        // A missing or unreadable request fails the test yet still returns a default message,
        // because a fatal assertion cannot be used in a function that returns a value. The
        // emptiness check must come first, as back() needs an element.
        proto::OfflineFileListReq sent;
        const auto all = received(proto::CID_OfflineFileList);
        EXPECT_TRUE(!all.empty() && all.back().read(sent));
        return sent;
    }

    // The error lines of the two functions.
    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        // The prefix matches GetFileRecord and GetFileRecordByTotal alike, so a line logged by the
        // wrong one of them is caught too.
        for (const auto& line : log_.records())
            if (line.severity == parlo::log::error &&
                line.function.starts_with("parlo::service::Message::GetFile"))
                lines.push_back(line.message);
        return lines;
    }
};

TEST_F(MessageFileRecordsTest, EachSessionAndFileTypeAsksForItsListAndAnUnknownPairForListZero) {
    const auto callback = &record<result::OfflineFileRecordResult>;
    const auto conversation = [&](std::uint32_t sessionType) {
        // Captures by value, since sessionType is a parameter that is gone by the time the table
        // calls this.
        return [=] { return Message::GetFileRecord(sessionType, kMate, 20, 0, 5000, true, callback); };
    };
    const auto total = [&](std::uint32_t sessionType, int fileType) {
        return [=] {
            // The cast lets rows pass numbers such as 3 and -1 to reach the unknown file type
            // branch.
            return Message::GetFileRecordByTotal(sessionType, static_cast<FileListType>(fileType), 20, 0,
                                                 5000, true, callback);
        };
    };
    const struct {
        const char* name;
        std::function<std::uint32_t()> ask;
        int listType;
        std::uint32_t peer;
        std::string error;  // none when empty
    } cases[] = {
        {"user", conversation(1), 1, kMate, ""},
        {"group", conversation(2), 5, kMate, ""},
        {"no session type", conversation(0), 0, kMate,
         "sessionType is parlo::types::SessionType::Unknown!!!!"},
        {"session type 3", conversation(3), 0, kMate,
         "switch case is default. sessionType is Unknown!!! sessionType: 3"},
        {"all user files 0", total(1, 0), 4, 0, ""},
        {"all user files 1", total(1, 1), 2, 0, ""},
        {"all user files 2", total(1, 2), 3, 0, ""},
        {"all group files 0", total(2, 0), 8, 0, ""},
        {"all group files 1", total(2, 1), 6, 0, ""},
        {"all group files 2", total(2, 2), 7, 0, ""},
        {"user file type 3", total(1, 3), 0, 0, "SessionType::User fileType is Unknown!!!! fileType: 3"},
        {"group file type -1", total(2, -1), 0, 0, "SessionType::Group fileType is Unknown!!!! fileType: -1"},
        {"all of no session type", total(0, 1), 0, 0, "sessionType is Unknown!!!!"},
        {"all of session type 7", total(7, 1), 0, 0,
         "switch case is default. sessionType is Unknown!!!! sessionType: 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, errors() would also return the lines of earlier rows.
        log_.clear();
        const std::uint32_t reqid = c.ask();
        ASSERT_NE(reqid, 0u) << "an unknown pair is sent, not refused";
        const auto answered = resultAs<result::OfflineFileRecordResult>(Inbox::instance().waitFor(reqid));
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->resultcode, 200);
        // The unknown pairs send equal values: each case is a request of its own.
        ASSERT_TRUE(im_test::eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); }));
        const auto sent = lastSent();
        EXPECT_EQ(static_cast<int>(sent.type()), c.listType);
        EXPECT_EQ(sent.mate_id(), c.peer);
        EXPECT_EQ(sent.count(), 20u);
        EXPECT_EQ(sent.end_time(), 5000u);
        EXPECT_TRUE(sent.include_time());
        // Compares the whole list: a row with no error text demands no error line, and any other
        // row exactly one. Group file type -1, for instance, goes out as list 0 with peer 0 and
        // logs its one line.
        EXPECT_EQ(errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }
}

TEST_F(MessageFileRecordsTest, EqualListsJoinAndAConversationListMeetsATotalOnlyOnTheSameValues) {
    const auto callback = &record<result::OfflineFileRecordResult>;
    // Must exist before the first call; an answer that came early would end the request and leave
    // the second call nothing to join.
    ReplyHold hold(*service_);
    hold.answer(proto::CID_OfflineFileList, loopback::offline_files_reply(200, {}, false));
    const std::uint32_t group = Message::GetFileRecord(2, kMate, 20, 0, 5000, true, callback);
    const std::uint32_t sameGroup = Message::GetFileRecord(2, kMate, 20, 0, 5000, true, callback);
    const std::uint32_t otherWindow = Message::GetFileRecord(2, kMate, 20, 0, 6000, true, callback);
    // Both unknown with peer 0: the same six values.
    const std::uint32_t unknownMate0 = Message::GetFileRecord(9, 0, 20, 0, 5000, true, callback);
    // Session type 9 gives list 0 on either path, and a total has peer 0, so this equals the
    // conversation call above that names peer 0.
    const std::uint32_t unknownTotal =
        Message::GetFileRecordByTotal(9, FileListType::Type1, 20, 0, 5000, true, callback);
    hold.release();
    ASSERT_NE(group, 0u);
    EXPECT_EQ(sameGroup, group);
    EXPECT_NE(otherWindow, group);
    ASSERT_NE(unknownMate0, 0u);
    EXPECT_EQ(unknownTotal, unknownMate0);
    for (const auto reqid : {group, otherWindow, unknownMate0}) {
        EXPECT_TRUE(Inbox::instance().waitFor(reqid));
        // A joined call passes the same callback again, yet the shared id is answered once.
        EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    }
    // Five calls less two joins leave three requests.
    EXPECT_EQ(received(proto::CID_OfflineFileList).size(), 3u);
}

}  // namespace
}  // namespace facade_test
