// The message facade's local operations, its result handlers, the send results and the JSON
// readers of business messages.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "bridge_log.h"
#include "event_recorder.h"
#include "interface/event_ids.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "parlo/utils.h"
#include "svcbridge/biz_json.h"
#include "svcbridge/facades.h"
#include "svcbridge/im_service_handler.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/send_message_handler.h"

namespace {

namespace ev = qel::kx::events;
using qel::pub::IMServiceHandler;
namespace result = parlo::service::result;

qel::pub::IImIm* facade() {
    void* found = nullptr;
    return qel::pub::FindFacade(&found, L"IImIm") ? static_cast<qel::pub::IImIm*>(found) : nullptr;
}

TEST(ImFacade, IsOneObjectThatReleaseNeverFreesAndAnswersItsLocalOperations) {
    qel::pub::IImIm* im = facade();
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(facade(), im);
    for (int i = 0; i < 3; ++i) im->release();
    EXPECT_STREQ(im->name(), L"IImIm");
    void* out = &out;
    EXPECT_FALSE(qel::pub::FindFacade(&out, L"iimim"));
    EXPECT_FALSE(im->reserved_msg_stub(L"m-1"));

    qel::kx::istr* first = nullptr;
    qel::kx::istr* second = nullptr;
    im->CreateUUID(&first);
    im->CreateUUID(&second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::wstring(first->c_str()).rfind(L"w_", 0), 0u);
    EXPECT_STRNE(first->c_str(), second->c_str());
    // The caller's one reference: adding one gives 2.
    EXPECT_EQ(first->add_ref(), 2);
    for (auto* text : {first, first, second}) text->release();
    im->CreateUUID(nullptr);

    const int64_t before = parlo::utils::GetNowTimeMicroseconds();
    const int64_t now = im->GetNowTimeMicroseconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, parlo::utils::GetNowTimeMicroseconds());
}

TEST(SendResults, EachOutcomeIsPostedAsItsObjectWithTheSendsRequestId) {
    svcbridge_test::EventRecorder events;
    qel::pub::SendMessageHandler handler;
    handler.OnSendSuccess(41, L"msg-1", 1700000000123456ULL);
    handler.OnSendError(42, L"msg-2", 60100, L"网络异常");

    const auto all = events.events();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, ev::EVT_SEND_MESSAGE_SUCCESS);
    EXPECT_EQ(all[0].wparam, 0) << "the outcome travels in the payload alone";
    EXPECT_EQ(all[0].lparam, 0);
    auto* success =
        static_cast<qel::pub::ChatSendSuccessImpl*>(static_cast<qel::pub::IChatSendSuccess*>(all[0].obj1));
    EXPECT_STREQ(success->name(), L"IChatSendSuccess");
    EXPECT_EQ(success->requestId, 41u);
    EXPECT_STREQ(success->msgId->c_str(), L"msg-1");
    EXPECT_EQ(success->msgId, &success->msgIdText);
    EXPECT_EQ(success->serverTime, 1700000000123456ULL);

    EXPECT_EQ(all[1].id, ev::EVT_SEND_MESSAGE_FAILED);
    EXPECT_EQ(all[1].lparam, 0);
    auto* failed =
        static_cast<qel::pub::ChatSendFailedImpl*>(static_cast<qel::pub::IChatSendFailed*>(all[1].obj1));
    EXPECT_STREQ(failed->name(), L"IChatSendFailed");
    EXPECT_EQ(failed->requestId, 42u);
    EXPECT_STREQ(failed->msgId->c_str(), L"msg-2");
    EXPECT_EQ(failed->errorCode, 60100);
    EXPECT_STREQ(failed->errorMessage->c_str(), L"网络异常");
    EXPECT_EQ(failed->errorMessage, &failed->errorMsgText);
}

class ImHandlers : public ::testing::Test {
protected:
    template <class Result>
    std::shared_ptr<Result> answer(uint32_t id, const char* name, qel::pub::ParamList params, int32_t code) {
        qel::pub::requestMgr().AddRequest(id, std::move(params), name);
        auto made = std::make_shared<Result>();
        made->resultcode = code;
        return made;
    }
    qel::pub::ParamList session() { return qel::pub::MakeParamList(7u, 1u, uint64_t{0}, uint8_t{20}, true); }

    svcbridge_test::BridgeLog log;
    svcbridge_test::EventRecorder events;
};

TEST_F(ImHandlers, EachPostsItsSuccessOrFailureEventWithTheRequestId) {
    using Call = std::function<void(uint32_t, int32_t)>;
    const struct {
        Call call;
        int32_t success, failure;
    } cases[] = {
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetMessageRecord(
                 id, answer<result::MessageRecordResult>(id, "parlo::service::Message::GetMessageRecord",
                                                         session(), code));
         },
         ev::EVT_GET_MESSAGE_RECORD_SUCCESS, ev::EVT_GET_MESSAGE_RECORD_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetMessageImageRecord(
                 id, answer<result::ImageRecordResult>(id, "parlo::service::Message::GetMessageImageRecord",
                                                       session(), code));
         },
         ev::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, 0},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnSearchMessage(
                 id, answer<result::MessageRecordResult>(id, "parlo::service::Message::SearchMessage",
                                                         session(), code));
         },
         ev::EVT_SEARCH_MESSAGE_SUCCESS, ev::EVT_SEARCH_MESSAGE_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnSearchMessageByTotal(
                 id, answer<result::SearchMessageByTotalResult>(
                         id, "parlo::service::Message::SearchMessageByTotal", {}, code));
         },
         ev::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS, ev::EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetRoamingMessage(
                 id, answer<result::MessageRecordResult>(id, "parlo::service::Message::GetRoamingMessage",
                                                         session(), code));
         },
         ev::EVT_GET_ROAMING_MESSAGE_SUCCESS, ev::EVT_GET_ROAMING_MESSAGE_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetRoamingContext(
                 id, answer<result::RoamingContextResult>(id, "parlo::service::Message::GetRoamingContext",
                                                          session(), code));
         },
         ev::EVT_GET_ROAMING_CONTEXT_SUCCESS, ev::EVT_GET_ROAMING_CONTEXT_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnSearchRoamingMessage(
                 id, answer<result::MessageRecordResult>(id, "parlo::service::Message::SearchRoamingMessage",
                                                         session(), code));
         },
         ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS, ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetFileRecord(
                 id, answer<result::OfflineFileRecordResult>(id, "parlo::service::Message::GetFileRecord", {},
                                                             code));
         },
         ev::EVT_GET_FILE_RECORD_SUCCESS, ev::WM_GLB_SVCBRIDGE_GET_OFFILE_FILES_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnUpdateExtendDataAsync(
                 id, answer<result::UpdateExtendDataResult>(
                         id, "parlo::service::Message::UpdateExtendDataAsync", {}, code));
         },
         ev::EVT_UPDATE_EXTEND_DATA_SUCCESS, ev::EVT_UPDATE_EXTEND_DATA_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetExtendDataByIdAsync(
                 id, answer<result::GetExtendDataResult>(
                         id, "parlo::service::Message::GetExtendDataByIdAsync", {}, code));
         },
         ev::EVT_GET_EXTEND_DATA_SUCCESS, ev::EVT_GET_EXTEND_DATA_FAILED},
        {[this](uint32_t id, int32_t code) {
             IMServiceHandler::OnGetFileRecordByTotal(
                 id, answer<result::OfflineFileRecordResult>(
                         id, "parlo::service::Message::GetFileRecordByTotal", {}, code));
         },
         0, 0},
    };
    uint32_t id = 5100;
    for (const auto& c : cases) {
        for (const int32_t code : {200, 1404}) {
            const size_t before = events.events().size();
            c.call(++id, code);
            const int32_t expected = code == 200 ? c.success : c.failure;
            const auto all = events.events();
            ASSERT_EQ(all.size(), before + (expected ? 1 : 0)) << id;
            if (expected) {
                EXPECT_EQ(all.back().id, expected);
                EXPECT_EQ(all.back().wparam, static_cast<intptr_t>(id));
            }
        }
    }
    EXPECT_EQ(log.count(L"not exsit"), 0);
}

TEST_F(ImHandlers, TheRecallResultCarriesTheCallersTagAndAnUnfiledAnswerPostsNothing) {
    IMServiceHandler::OnRecallMessage(
        5201, answer<result::RecallMessageResult>(5201, "parlo::service::IMessage::RecallMessage",
                                                  qel::pub::MakeParamList(int64_t{-7}), 1809));
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].id, ev::EVT_RECALL_MESSAGE_RESULT);
    EXPECT_EQ(events.events()[0].wparam, 5201);
    auto* revoke = static_cast<qel::pub::RevokeMessageImpl*>(
        static_cast<qel::pub::IRevokeMessage*>(events.events()[0].obj2));
    ASSERT_NE(revoke, nullptr);
    EXPECT_EQ(events.events()[0].lparam, reinterpret_cast<intptr_t>(events.events()[0].obj2));
    EXPECT_EQ(revoke->code, 1809);
    EXPECT_EQ(revoke->param, -7);

    auto unfiled = std::make_shared<result::MessageRecordResult>();
    unfiled->resultcode = 200;
    IMServiceHandler::OnGetMessageRecord(5202, unfiled);
    EXPECT_EQ(log.count(L"IMServiceHandler::OnGetMessageRecord reqid '5202' not exsit!!!"), 1);
    EXPECT_EQ(events.events().size(), 1u);
}

// Writing back keeps its own stack but writes what RapidJSON's writer writes, also where that one
// stops: at a number beyond a double's range, which it cannot write.
TEST(BizJson, WritingBackGivesRapidJsonsTextAndStopsWhereItStops) {
    const struct {
        const char* json;
        const wchar_t* written;
    } cases[] = {
        {R"({"a":[1,{"b":"c","e":[]},[[2]]],"d":{},"f":null,"g":true,"h":-1.5})",
         LR"({"a":[1,{"b":"c","e":[]},[[2]]],"d":{},"f":null,"g":true,"h":-1.5})"},
        {R"([[],[[]],"x"])", LR"([[],[[]],"x"])"},
        {"7", L"7"},
        {R"({"":6E308,"next":1})", LR"({"":)"},
        {R"([1,[6E308,2],3])", L"[1,["},
    };
    for (const auto& c : cases) {
        rapidjson::Document document;
        document.Parse(c.json);
        ASSERT_FALSE(document.HasParseError()) << c.json;
        EXPECT_EQ(qel::pub::JsonToText(document), c.written) << c.json;
    }
}

TEST(BizJson, ReadersGiveTheirFallbackForAbsentMembersAndMembersOfOtherKinds) {
    rapidjson::Document document;
    document.Parse(R"({"big":3000000000,"small":-5,"text":"中文","num":"0","data":{"a":1},"list":[1]})");
    ASSERT_FALSE(document.HasParseError());
    EXPECT_EQ(qel::pub::JsonGetInt(document, "big", 9), 9);
    EXPECT_EQ(qel::pub::JsonGetInt64(document, "big"), 3000000000LL);
    EXPECT_EQ(qel::pub::JsonGetInt(document, "small", 9), -5);
    EXPECT_EQ(qel::pub::JsonGetIntOrZero(document, "num"), 0);
    EXPECT_EQ(qel::pub::JsonGetInt(document, "missing", 9), 9);
    EXPECT_EQ(qel::pub::JsonGetInt64(document, "text"), 0);
    EXPECT_EQ(qel::pub::JsonGetString(document, "text"), L"中文");
    EXPECT_EQ(qel::pub::JsonGetString(document, "small"), L"");

    rapidjson::Value out;
    EXPECT_FALSE(qel::pub::JsonGetObject(document, "list", out));
    EXPECT_TRUE(document["list"].IsArray());
    EXPECT_TRUE(qel::pub::JsonGetObject(document, "data", out));
    EXPECT_EQ(qel::pub::JsonToText(out), LR"({"a":1})");
    EXPECT_TRUE(document["data"].IsNull());
    EXPECT_FALSE(qel::pub::JsonGetObject(document, "data", out));

    rapidjson::Document array;
    array.Parse("[1]");
    EXPECT_EQ(qel::pub::JsonGetInt(array, "0", 4), 4);
    EXPECT_FALSE(qel::pub::JsonGetObject(array, "data", out));
    EXPECT_EQ(qel::pub::JsonGetString(array, "x"), L"");
}

}  // namespace
