// The history reads and writes of the local database alone: image pages, extend data and
// messages by id.

#include <list>

#include "history_support.h"
#include "parlo_services/im/local_history_services.h"
#include "parlo_services/service_center_mgr.h"

namespace im_test {
namespace {

using namespace parlo::service::result;
using parlo::database::message::TMessage;
using parlo::manager::serviceCenterMgr;
using parlo::service::im::GetExtendDataService;
using parlo::service::im::GetMessageImageRecordService;
using parlo::service::im::QueryMessageByIds;
using parlo::service::im::UpdateExtendDataService;

class LocalHistoryTest : public ImServicesTest {
protected:
    void storeImages(const std::string& msgId, std::uint64_t time, int images) {
        proto::MsgPayload payload = textPayload(msgId);
        std::vector<std::wstring> items;
        for (int i = 0; i < images; ++i)
            items.push_back(L"http://images/" + std::wstring(msgId.begin(), msgId.end()) + L"-" +
                            std::to_wstring(i));
        payload.set_content(message_database_test::richText(items));
        ASSERT_TRUE(TMessage::getInstance()->insertMessage(payload, time, true, 200));
    }
    std::shared_ptr<ImageRecordResult> imagePage(std::uint64_t time, std::uint8_t count, bool front,
                                                 bool isDesc) {
        return resultOf<ImageRecordResult>(
            deliveries_, serviceCenterMgr.doService<GetMessageImageRecordService>(
                             deliveries_.callback(), kPeer, parlo::types::SessionType::User, time, count,
                             front, false, isDesc));
    }
};

std::vector<std::string> describe(const std::list<parlo::types::ImageRecord>& records) {
    std::vector<std::string> found;
    for (const auto& record : records)
        found.push_back(std::to_string(record.msgTime) +
                        (record.extendData.empty() ? "" : "+" + record.extendData));
    return found;
}

TEST_F(LocalHistoryTest, AnImagePageKeepsTheRecordsNearestToTheTimeWithTheirExtendData) {
    login();
    // 13 messages of one image at 100..1300, and one of two images at 1400: 15 records.
    for (int i = 1; i <= 13; ++i)
        storeImages("m" + std::to_string(i * 100), static_cast<std::uint64_t>(i) * 100, 1);
    storeImages("m1400", 1400, 2);
    ASSERT_TRUE(TMessage::getInstance()->updateExtendData("m1400", "ext"));
    const struct {
        const char* name;
        std::uint8_t count;
        bool front;
        bool isDesc;
        std::vector<std::string> records;
        bool hasMore;
    } cases[] = {
        {"older, oldest first",
         10,
         true,
         false,
         {"600", "700", "800", "900", "1000", "1100", "1200", "1300", "1400+ext", "1400+ext"},
         true},
        {"older, newest first",
         10,
         true,
         true,
         {"1400+ext", "1400+ext", "1300", "1200", "1100", "1000", "900", "800", "700", "600"},
         true},
        {"newer", 3, false, false, {"100", "200", "300"}, true},
        {"all of them",
         20,
         true,
         false,
         {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1100", "1200", "1300",
          "1400+ext", "1400+ext"},
         false},
        {"the largest count",
         255,
         true,
         false,
         {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1100", "1200", "1300",
          "1400+ext", "1400+ext"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = imagePage(c.front ? 5000 : 0, c.count, c.front, c.isDesc);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_EQ(describe(result->records), c.records);
        EXPECT_EQ(result->hasMore, c.hasMore);
    }
}

TEST_F(LocalHistoryTest, ExtendDataIsStoredExactlyAndReadBack) {
    login();
    storeMessagesAt({100, 200});
    const std::string bytes("a\0b\xff", 4);
    const struct {
        const char* name;
        std::wstring msgId;
        std::string data;
        int code;
        std::wstring text;
    } cases[] = {
        {"bytes with a zero", L"m100", bytes, 200, L""},
        {"empty", L"m200", "", 200, L""},
        {"unknown id", L"m999", "x", 60200, L"更新数据失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto updated = resultOf<UpdateExtendDataResult>(
            deliveries_,
            serviceCenterMgr.doService<UpdateExtendDataService>(deliveries_.callback(), c.msgId, c.data));
        ASSERT_TRUE(updated);
        EXPECT_EQ(updated->resultcode, c.code);
        EXPECT_EQ(updated->resultmsg, c.text);
        EXPECT_EQ(updated->msgId, c.msgId);
        const auto read = resultOf<GetExtendDataResult>(
            deliveries_, serviceCenterMgr.doService<GetExtendDataService>(deliveries_.callback(), c.msgId));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->resultcode, 200);
        EXPECT_EQ(read->msgId, c.msgId);
        EXPECT_EQ(read->extendData, c.code == 200 ? c.data : "");
    }
}

TEST_F(LocalHistoryTest, MessagesByIdReportTheMissingIdsOnceInUtf16Order) {
    login();
    storeMessage("b", 100);
    const struct {
        const char* name;
        std::list<std::wstring> asked;
        std::vector<std::string> found;
        std::list<std::wstring> notFound;
    } cases[] = {
        {"a duplicate", {L"b", L"a", L"b"}, {"b"}, {L"a"}},
        {"none stored", {L"z", L"a", L"m"}, {}, {L"a", L"m", L"z"}},
        {"exact match only", {L"B", L"b "}, {}, {L"B", L"b "}},
        // A character beyond U+FFFF starts with a surrogate, which sorts before U+FFFD.
        {"surrogates", {L"\uFFFD", L"\U0001F600"}, {}, {L"\U0001F600", L"\uFFFD"}},
        {"nothing asked", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = resultOf<QueryMessagesResult>(
            deliveries_, serviceCenterMgr.doService<QueryMessageByIds>(deliveries_.callback(), c.asked));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        std::vector<std::string> found;
        for (const auto& message : result->messages) found.push_back(idOf(message));
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(result->notFound, c.notFound);
    }
}

}  // namespace
}  // namespace im_test
