// The objects the message-history handlers post, and who owns them.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "event_recorder.h"
#include "fake_host.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/pub/message_record_results.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace {

namespace ev = qel::kx::events;
namespace result = parlo::service::result;
using parlo::types::MessageItem;
using qel::pub::IMServiceHandler;

std::shared_ptr<MessageItem> item(const wchar_t* id, uint64_t time) {
    auto made = std::make_shared<MessageItem>(id, 7, parlo::types::SessionType::User, 9, 1,
                                              parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    made->msgTime = time;
    return made;
}

std::vector<std::wstring> idsOf(const qel::pub::MessageItemList& messages) {
    std::vector<std::wstring> ids;
    for (const auto& message : messages) ids.push_back(message->msgId);
    return ids;
}

template <class Impl, class Interface>
Impl* objectOf(const svcbridge_test::PostedEvent& event) {
    EXPECT_EQ(event.lparam, reinterpret_cast<intptr_t>(event.obj2));
    EXPECT_EQ(event.obj1, nullptr);
    return event.obj2 ? static_cast<Impl*>(static_cast<Interface*>(event.obj2)) : nullptr;
}

std::wstring recordTextOf(const svcbridge_test::PostedEvent& event) {
    EXPECT_EQ(event.lparam, reinterpret_cast<intptr_t>(event.obj2));
    return event.obj2 ? static_cast<qel::kx::istr*>(event.obj2)->c_str() : L"<none>";
}

class MessageRecords : public ::testing::Test {
protected:
    template <class Result>
    std::shared_ptr<Result> answer(qel::pub::ParamList params, int32_t code, std::wstring message = {}) {
        id = ++next;
        qel::pub::requestMgr().AddRequest(id, std::move(params), "parlo::service::Message::Any");
        auto made = std::make_shared<Result>();
        made->resultcode = code;
        made->resultmsg = std::move(message);
        return made;
    }
    qel::pub::ParamList session(bool front = true) {
        return qel::pub::MakeParamList(7u, 1u, uint64_t{0}, uint8_t{20}, front);
    }
    inline static uint32_t next = 8800;
    uint32_t id = 0;
    svcbridge_test::BridgeLog log;
};

TEST_F(MessageRecords, HistoryPagesAndSearchesPostTheirMessagesWithTheRequestId) {
    const struct {
        int32_t code;
        bool search;
        int32_t event;
        int32_t objectCode;
        std::wstring objectMsg;
    } cases[] = {
        {200, false, ev::EVT_GET_MESSAGE_RECORD_SUCCESS, 200, L"ok"},
        {1404, false, ev::EVT_GET_MESSAGE_RECORD_FAILED, 1404, L"ok"},
        {200, true, ev::EVT_SEARCH_MESSAGE_SUCCESS, 0, L""},
    };
    for (const auto& c : cases) {
        svcbridge_test::EventRecorder recorded;
        auto page = answer<result::MessageRecordResult>(session(), c.code, L"ok");
        page->messages = {item(L"b", 20), item(L"a", 10)};
        page->hasMore = true;
        if (c.search)
            IMServiceHandler::OnSearchMessage(id, page);
        else
            IMServiceHandler::OnGetMessageRecord(id, page);
        const auto all = recorded.events();
        ASSERT_EQ(all.size(), 1u) << c.event;
        EXPECT_EQ(all[0].id, c.event);
        EXPECT_EQ(all[0].wparam, static_cast<intptr_t>(id));
        auto* info = objectOf<qel::pub::GetMsgRecordInfoImpl, qel::pub::IGetMsgRecordInfo>(all[0]);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name(), L"IGetMsgRecordInfo");
        EXPECT_EQ(info->code, c.objectCode);
        EXPECT_EQ(idsOf(info->messages), (std::vector<std::wstring>{L"b", L"a"})) << "page order kept";
        EXPECT_TRUE(info->hasMore);
        EXPECT_EQ(info->msg, c.objectMsg);
    }
    // An empty ordinary page still answers.
    svcbridge_test::EventRecorder recorded;
    IMServiceHandler::OnGetMessageRecord(id, answer<result::MessageRecordResult>(session(), 200));
    ASSERT_EQ(recorded.events().size(), 1u);
    EXPECT_EQ(recorded.events()[0].id, ev::EVT_GET_MESSAGE_RECORD_SUCCESS);
    EXPECT_EQ(log.count(L"IMServiceHandler::OnGetMessageRecord: session id[7], size = 0, hasMore=0!"), 1);
}

TEST_F(MessageRecords, RoamingAnswersComeOldestFirstAndFailuresAlwaysCarryAText) {
    using Call = std::function<void(int32_t code, std::wstring message, bool* hasMore)>;
    const struct {
        const char* what;
        Call call;
        int32_t success, failure;
        bool keepsHasMore;
    } cases[] = {
        {"roaming",
         [this](int32_t code, std::wstring message, bool*) {
             auto page = answer<result::MessageRecordResult>(session(), code, message);
             page->messages = {item(L"c", 30), item(L"a", 10), item(L"b", 20)};
             page->hasMore = true;
             IMServiceHandler::OnGetRoamingMessage(id, page);
         },
         ev::EVT_GET_ROAMING_MESSAGE_SUCCESS, ev::EVT_GET_ROAMING_MESSAGE_FAILED, true},
        {"search",
         [this](int32_t code, std::wstring message, bool*) {
             auto page = answer<result::MessageRecordResult>(session(), code, message);
             page->messages = {item(L"c", 30), item(L"a", 10), item(L"b", 20)};
             page->hasMore = true;
             IMServiceHandler::OnSearchRoamingMessage(id, page);
         },
         ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS, ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED, true},
        {"context",
         [this](int32_t code, std::wstring message, bool*) {
             auto context = answer<result::RoamingContextResult>(session(), code, message);
             context->messages = {item(L"c", 30), item(L"a", 10), item(L"b", 20)};
             IMServiceHandler::OnGetRoamingContext(id, context);
         },
         ev::EVT_GET_ROAMING_CONTEXT_SUCCESS, ev::EVT_GET_ROAMING_CONTEXT_FAILED, false},
    };
    for (const auto& c : cases) {
        const struct {
            int32_t code;
            std::wstring message, shown;
        } outcomes[] = {{200, L"", L""}, {1500, L"", L"服务器处理异常"}, {1500, L"拒绝", L"拒绝"}};
        for (const auto& o : outcomes) {
            svcbridge_test::EventRecorder recorded;
            c.call(o.code, o.message, nullptr);
            const auto all = recorded.events();
            ASSERT_EQ(all.size(), 1u) << c.what;
            EXPECT_EQ(all[0].wparam, static_cast<intptr_t>(id));
            if (o.code != 200) {
                EXPECT_EQ(all[0].id, c.failure) << c.what;
                EXPECT_EQ(recordTextOf(all[0]), o.shown) << c.what;
                continue;
            }
            EXPECT_EQ(all[0].id, c.success) << c.what;
            auto* roaming = objectOf<qel::pub::RoamingMessagesImpl, qel::pub::IRoamingMessages>(all[0]);
            ASSERT_NE(roaming, nullptr);
            EXPECT_STREQ(roaming->name(), L"IRoamingMessages");
            EXPECT_EQ(idsOf(roaming->messages), (std::vector<std::wstring>{L"a", L"b", L"c"})) << c.what;
            EXPECT_EQ(roaming->hasMore, c.keepsHasMore) << c.what;
        }
    }
}

TEST_F(MessageRecords, ImagesTotalsFilesRecallsAndExtendDataBecomeTheirObjects) {
    {
        svcbridge_test::EventRecorder recorded;
        auto images = answer<result::ImageRecordResult>(session(false), 200);
        images->records.resize(2);
        images->records.back().imageUrl = L"http://127.0.0.1/p.png";
        images->hasMore = true;
        IMServiceHandler::OnGetMessageImageRecord(id, images);
        const auto all = recorded.events();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].id, ev::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT);
        auto* info = objectOf<qel::pub::MsgImageRecordInfoImpl, qel::pub::IMsgImageRecordInfo>(all[0]);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->images.size(), 2u);
        EXPECT_EQ(info->images.back().imageUrl, L"http://127.0.0.1/p.png");
        EXPECT_TRUE(info->hasMore);
        EXPECT_FALSE(info->front) << "the request's own direction";
        // A failed image page posts nothing.
        IMServiceHandler::OnGetMessageImageRecord(id, answer<result::ImageRecordResult>(session(), 1500));
        EXPECT_EQ(recorded.events().size(), 1u);
        EXPECT_EQ(log.count(L"IMServiceHandler::OnGetMessageImageRecord: failed, session id[7]"), 1);
    }
    {
        // Counts per session answer even a request the bridge never filed.
        svcbridge_test::EventRecorder recorded;
        auto totals = std::make_shared<result::SearchMessageByTotalResult>();
        totals->resultcode = 200;
        totals->result.resize(3);
        totals->total = 42;
        IMServiceHandler::OnSearchMessageByTotal(8701, totals);
        auto failed = std::make_shared<result::SearchMessageByTotalResult>();
        failed->resultcode = 1500;
        IMServiceHandler::OnSearchMessageByTotal(8702, failed);
        const auto all = recorded.events();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].id, ev::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS);
        EXPECT_EQ(all[0].wparam, 8701);
        auto* counts = objectOf<qel::pub::GetMsgTocalInfoImpl, qel::pub::IGetMsgTocalInfo>(all[0]);
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts->totals.size(), 3u);
        EXPECT_EQ(counts->total, 42);
        EXPECT_EQ(all[1].id, ev::EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED);
        EXPECT_EQ(all[1].wparam, 8702);
        EXPECT_EQ(all[1].lparam, 0);
        EXPECT_EQ(log.count(L"ptrParams is nullptr"), 0);
        EXPECT_EQ(log.count(L"IMServiceHandler::OnSearchMessageByTotal failed,code=1500,reqid=8702!"), 1);
    }
    {
        svcbridge_test::EventRecorder recorded;
        auto files = answer<result::OfflineFileRecordResult>({}, 200);
        files->hasMore = true;
        files->records.resize(1);
        files->records.front().fileName = L"报告.pdf";
        IMServiceHandler::OnGetFileRecord(id, files);
        auto* offline =
            objectOf<qel::pub::OfflineFilesImpl, qel::pub::IOfflineFiles>(recorded.events().at(0));
        ASSERT_NE(offline, nullptr);
        EXPECT_TRUE(offline->hasMore);
        ASSERT_EQ(offline->files.size(), 1u);
        EXPECT_EQ(offline->files.front().fileName, L"报告.pdf");
        EXPECT_EQ(
            log.count(L"OnGetFileRecordResult index=1, msgId=, sessionId=0, senderId=0, fileName=报告.pdf"),
            1);
    }
    for (const int32_t code : {200, 60100}) {
        svcbridge_test::EventRecorder recorded;
        auto recall =
            answer<result::RecallMessageResult>(qel::pub::MakeParamList(int64_t{1} << 40), code, L"x");
        recall->msgId = L"m-9";
        IMServiceHandler::OnRecallMessage(id, recall);
        const auto all = recorded.events();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].id, ev::EVT_RECALL_MESSAGE_RESULT);
        auto* revoke = objectOf<qel::pub::RevokeMessageImpl, qel::pub::IRevokeMessage>(all[0]);
        ASSERT_NE(revoke, nullptr);
        EXPECT_EQ(revoke->msgId, L"m-9");
        EXPECT_EQ(revoke->param, int64_t{1} << 40);
        EXPECT_EQ(revoke->reqid, id);
        EXPECT_EQ(revoke->code, code);
        EXPECT_EQ(revoke->msg, code == 200 ? L"x" : L"网络异常");
    }
    {
        svcbridge_test::EventRecorder recorded;
        auto updated = answer<result::UpdateExtendDataResult>({}, 200);
        updated->msgId = L"m-1";
        IMServiceHandler::OnUpdateExtendDataAsync(id, updated);
        auto refused = answer<result::UpdateExtendDataResult>({}, 1403, L"无权修改");
        refused->msgId = L"m-2";
        IMServiceHandler::OnUpdateExtendDataAsync(id, refused);
        auto found = answer<result::GetExtendDataResult>({}, 200);
        found->msgId = L"m-3";
        found->extendData = "{\"k\":\"值\"}";
        IMServiceHandler::OnGetExtendDataByIdAsync(id, found);
        IMServiceHandler::OnGetExtendDataByIdAsync(id, answer<result::GetExtendDataResult>({}, 1404, L"无"));
        const auto all = recorded.events();
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[0].id, ev::EVT_UPDATE_EXTEND_DATA_SUCCESS);
        EXPECT_EQ(recordTextOf(all[0]), L"m-1");
        EXPECT_EQ(all[1].id, ev::EVT_UPDATE_EXTEND_DATA_FAILED);
        EXPECT_EQ(recordTextOf(all[1]), L"无权修改");
        EXPECT_EQ(log.count(L"OnUpdateExtendDataAsync Fail. recode=1403, msg=无权修改, msgId=m-2"), 1);
        EXPECT_EQ(all[2].id, ev::EVT_GET_EXTEND_DATA_SUCCESS);
        auto* extend = objectOf<qel::pub::ExtendDataResultImpl, qel::pub::IExtendDataResult>(all[2]);
        ASSERT_NE(extend, nullptr);
        EXPECT_EQ(extend->msgId, L"m-3");
        EXPECT_EQ(extend->extendData, "{\"k\":\"值\"}");
        EXPECT_EQ(all[3].id, ev::EVT_GET_EXTEND_DATA_FAILED);
        EXPECT_EQ(recordTextOf(all[3]), L"");
    }
}

// Each subscriber releases the one reference the host gives it; the object and the messages it
// took over go with the last release, and never earlier.
TEST(MessageRecordOwnership, APayloadDeliveredToTwoSubscribersIsFreedByTheLastOfThem) {
    fake_host host;
    std::vector<qel::kx::interface_base*> subscribers;
    host.set_event_sink([&](int32_t, int32_t, intptr_t, intptr_t, qel::kx::event_param* param) {
        ASSERT_NE(param, nullptr);
        ASSERT_NE(param->obj2, nullptr);
        param->obj2->add_ref();  // the second subscriber's reference
        subscribers = {param->obj2, param->obj2};
    });
    qel::pub::bridgeState().host = &host;
    std::weak_ptr<MessageItem> watched;
    {
        qel::pub::requestMgr().AddRequest(8790, qel::pub::MakeParamList(7u, 1u),
                                          "parlo::service::Message::Any");
        auto page = std::make_shared<result::MessageRecordResult>();
        page->resultcode = 200;
        auto message = item(L"m", 1);
        watched = message;
        page->messages = {std::move(message)};
        IMServiceHandler::OnGetMessageRecord(8790, page);
    }
    qel::pub::bridgeState().host = nullptr;
    ASSERT_EQ(subscribers.size(), 2u);
    subscribers[0]->release();
    EXPECT_FALSE(watched.expired());
    subscribers[1]->release();
    EXPECT_TRUE(watched.expired());
}

}  // namespace
