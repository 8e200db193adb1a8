// The frame every result handler runs in: completion, missing arguments, reads by index.

#include "svcbridge/result_callback.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "fake_host.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {
namespace {

using parlo::service::result::BaseResult;
using qel::pub::FiledArguments;
using qel::pub::requestMgr;

// The frame gets this name through QEL_CALLBACK_SITE and the expected log lines are built from it
// too, so both sides of each comparison share one text.
constexpr const wchar_t* kHandler = L"GroupServiceHandler::OnGetGroupInfo";
// The sink in SetUp keeps events of this id alone, so an event with another id cannot upset the
// size checks on `posted`.
constexpr int kEvent = 24500;

// One event as the sink saw it. The message is not part of the event: it is the text the body had
// stored when the event arrived.
struct Posted {
    intptr_t wparam;
    std::wstring message;
};

// A host that records what the handler under test posts.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.set_event_sink([this](int32_t, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param*) {
            // The event carries the code only, so the text is taken from `lastMessage`. This works
            // because the body stores the text before it calls notify_event.
            if (id == kEvent) posted.push_back({wparam, lastMessage});
        });
        qel::pub::bridgeState().host = &host_;
    }
    // The bridge state is process-wide and points at this fixture's own host, so the pointer must
    // be cleared before the fixture is destroyed.
    void TearDown() override { qel::pub::bridgeState().host = nullptr; }

    // A handler that reads (uint32 group, wide name) and posts the code it sees.
    void handle(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
        qel::pub::RunResultCallback(QEL_CALLBACK_SITE(kHandler), reqid, std::move(result),
                                    [this](const FiledArguments& args, BaseResult& seen) {
                                        readGroup = args.Get<std::uint32_t>(0);
                                        // The two reads run before the event is posted. If one
                                        // throws, the body ends there and nothing reaches
                                        // `posted`, although `readGroup` may already have changed.
                                        readName = args.Get<std::wstring>(1);
                                        lastMessage = seen.resultmsg;
                                        qel::pub::notify_event(0, kEvent, seen.resultcode, 0, nullptr);
                                    });
    }

    std::vector<Posted> posted;
    std::wstring lastMessage;
    std::uint32_t readGroup = 0;
    std::wstring readName;

private:
    fake_host host_;
};

std::shared_ptr<BaseResult> callbackResultOf(int code, const std::wstring& message) {
    auto result = std::make_shared<BaseResult>();
    result->resultcode = code;
    result->resultmsg = message;
    return result;
}

template <class... Args>
std::uint32_t callbackFileRequest(const Args&... args) {
    const std::uint32_t id = ++lastId;
    requestMgr().AddRequest(id, qel::pub::MakeParamList(args...), "parlo::service::Group::GetGroupInfo");
    return id;
}

TEST_F(FrameTest, TheBodySeesTheFiledArgumentsAndTheCodeAsCompletionLeftIt) {
    struct Case {
        int code;
        std::wstring message;
        bool cancelled;
        int seenCode;
        std::wstring seenMessage;
    };
    // Codes 60100 and 60101 have their text replaced, while 403 keeps its own. Cancellation wins
    // over whatever the SDK answered: both 200 and 500 are seen as 60002 with the cancel text.
    const std::vector<Case> cases = {
        {200, L"", false, 200, L""},
        {60100, L"connect timeout", false, 60100, L"网络异常"},
        {60101, L"bad packet", false, 60101, L"网络异常"},
        {403, L"无权限", false, 403, L"无权限"},
        {200, L"", true, 60002, L"操作已取消"},
        {500, L"busy", true, 60002, L"操作已取消"},
    };
    for (const auto& c : cases) {
        BridgeLog log;
        posted.clear();
        // The group differs between neighbouring rows (207 for code 200, then 60107 for 60100), so
        // a value left in `readGroup` by the row before would fail the check.
        const auto id = callbackFileRequest(7u + c.code, std::wstring(L"研发"));
        // The flag is set on the filed record itself, which completion reads later, so this must
        // come before handle().
        if (c.cancelled) requestMgr().GetRequest(id)->cancelled = true;
        handle(id, callbackResultOf(c.code, c.message));

        ASSERT_EQ(posted.size(), 1u) << c.code;
        EXPECT_EQ(posted[0].wparam, c.seenCode);
        EXPECT_EQ(posted[0].message, c.seenMessage);
        EXPECT_EQ(readGroup, 7u + c.code);
        EXPECT_EQ(readName, L"研发");
        // Both cancelled rows expect this line, the one answered with 500 included.
        EXPECT_EQ(log.count(std::wstring(kHandler) + L" success. reqid: " + std::to_wstring(id) +
                            L", but request cancelled!!!"),
                  c.cancelled ? 1 : 0)
            << c.code;
        EXPECT_FALSE(requestMgr().GetRequest(id)) << "completed requests leave the table";
    }
}

TEST_F(FrameTest, AnIdNeverFiledWritesItsTwoLinesAndPostsNothing) {
    BridgeLog log;
    const std::uint32_t never = 900001;
    handle(never, callbackResultOf(60100, L"timeout"));
    EXPECT_TRUE(posted.empty());
    // This line shows the text as the SDK gave it, while the next one shows the replaced text. The
    // replacement for 60100 therefore happens between the two, even without a filing.
    EXPECT_EQ(log.count(L"524 " + std::wstring(kHandler) +
                        L" reqid '900001' not exsit!!! resultcode: 60100, "
                        L"resultmsg: timeout"),
              1);
    EXPECT_EQ(log.count(L"268 " + std::wstring(kHandler) +
                        L": ptrParams is nullptr!!! reqid: 900001, resultcode: 60100, resultmsg: 网络异常"),
              1);
}

TEST_F(FrameTest, AnUnreadableArgumentEndsTheHandlerWithItsLineAndNoEvent) {
    struct Case {
        const char* what;
        // The ids are filed while the table is built, before the first row's log starts.
        std::uint32_t id;
        std::wstring line;
    };
    // Filed with another type (a narrow text where the handler reads a wide one), or too few.
    const std::vector<Case> cases = {
        {"another type", callbackFileRequest(5u, std::string("研发")), L"268 std::bad_any_cast exception."},
        {"missing index", callbackFileRequest(5u), L"param index '1' not exsit!!!"},
    };
    for (const auto& c : cases) {
        BridgeLog log;
        posted.clear();
        // The exception from Get must stop inside the frame. The request still leaves the table,
        // as the last check of the row shows.
        EXPECT_NO_THROW(handle(c.id, callbackResultOf(200, L""))) << c.what;
        EXPECT_TRUE(posted.empty()) << c.what;
        EXPECT_EQ(log.count(c.line), 1) << c.what;
        EXPECT_FALSE(requestMgr().GetRequest(c.id)) << c.what;
    }
}

// A missing result ends the request as a failure the handler answers, so an equal call made
// afterwards is a new request that reaches the SDK instead of getting the dead id.
TEST_F(FrameTest, AMissingResultEndsTheRequestAsAFailureSoAnEqualCallReachesTheSdk) {
    BridgeLog log;
    const std::string name = "parlo::service::Group::GetGroupInfo";
    const auto id = requestMgr().DoRequest(&sdkUserCall, name, &ignoreResult, 5u, std::wstring(L"x"));
    EXPECT_NO_THROW(handle(id, nullptr));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wparam, qel::pub::kMissingResultCode);
    EXPECT_EQ(readGroup, 5u);
    EXPECT_EQ(log.count(L": result is nullptr!!! reqid: " + std::to_wstring(id)), 1);
    EXPECT_FALSE(requestMgr().GetRequest(id));

    const int calls = sdkCalls;
    const auto again = requestMgr().DoRequest(&sdkUserCall, name, &ignoreResult, 5u, std::wstring(L"x"));
    EXPECT_NE(again, id);
    EXPECT_EQ(sdkCalls, calls + 1);
    // The manager outlives the test, so a request left open here would be found by an equal call
    // in a later one.
    requestMgr().RemoveRequest(again);
}

}  // namespace
}  // namespace svcbridge_test
