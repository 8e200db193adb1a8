// The sync of business sessions in the signed-in bridge fixture with the real global data: the
// session list names two business sessions whose last messages are synchronised changes; the
// history of one comes in pages while pushes of that session arrive, the history of the other
// fails. Each session's messages reach the business-notice worker once, in ascending send time,
// and the sync store saves the session.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <peers/loopback/business_sessions.h>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>
#include <vector>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/ipemo_op.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using loopback::SessionRef;

constexpr SessionRef kPaged{7, 5};
constexpr SessionRef kFailing{8, 5};
// The paged session's history: more messages than one page asks for, plus one beyond the 7 days
// the sync goes back.
constexpr int kHistory = 130;
constexpr int kBadHistoryMessage = 41;
constexpr std::uint64_t kMicrosecondsPerDay = 86'400'000'000;

std::uint64_t nowMicroseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

std::string syncJson(long long sendTime) {
    return R"({"msgType":0,"eventCode":"group_member_change","sendTime":)" + std::to_string(sendTime) + "}";
}

// A synchronised change and the send time it carries.
struct SyncMessage {
    std::string id;
    long long sendTime = 0;
};

// What the service holds for the sessions, made once per process.
struct Script {
    std::uint64_t now = nowMicroseconds();
    SyncMessage pagedLast{"p-last", 5000};
    SyncMessage failingLast{"f-last", 70};
    // The history in message-time order, newest first; the send times run in another order.
    std::vector<SyncMessage> history;
    SyncMessage tooOld{"p-old", 1};
    SyncMessage pushed{"p-push", 2500};
    std::string badJson = R"({"msgType":0,"sendTime":)";
    std::string badPushJson = R"({"msgType":0,"eventCode":"enter_all_modify","sendTime":3)";

    Script() {
        for (int i = 0; i < kHistory; ++i)
            history.push_back({"p-" + std::to_string(i), 100 + (i * 53) % kHistory * 10});
    }
    std::uint64_t historyTime(int index) const {
        return now - 10'000'000 - static_cast<std::uint64_t>(index) * 1000;
    }

    loopback::ListedSession listed(SessionRef session, const SyncMessage& last) const {
        return {session,
                loopback::message_list_item(now - 1000,
                                            loopback::business_payload(session, bridge_test::kUserId, last.id,
                                                                       syncJson(last.sendTime))),
                1};
    }
    std::vector<proto::MessageListItem> pagedHistory() const {
        std::vector<proto::MessageListItem> items;
        for (int i = 0; i < kHistory; ++i) {
            const std::string json = i == kBadHistoryMessage ? badJson : syncJson(history[i].sendTime);
            items.push_back(loopback::message_list_item(
                historyTime(i),
                loopback::business_payload(kPaged, bridge_test::kUserId, history[i].id, json)));
        }
        items.push_back(loopback::message_list_item(
            now - 8 * kMicrosecondsPerDay,
            loopback::business_payload(kPaged, bridge_test::kUserId, tooOld.id, syncJson(tooOld.sendTime))));
        return items;
    }
};

const Script& script() {
    static const Script made;
    return made;
}

// Holds the paged session's history syncs until the test has pushed its messages, so that they
// arrive while the session is being fetched. Bounded: an unopened gate lets them pass after 10 s.
class Gate {
public:
    void open() {
        {
            std::lock_guard hold(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock hold(lock_);
        opened_.wait_for(hold, hang_guard::limit(10s), [this] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};

Gate& historyGate() {
    static Gate* const gate = new Gate;  // the service's thread may use it until the process ends
    return *gate;
}

// The signed-in fixture whose service lists both sessions; the user's databases are open and the
// sync store reads them, as after a login.
bridge_test::SignedInBridge& SignedInWithBusinessSessions() {
    static bridge_test::SignedInBridge* const signedIn = [] {
        BridgeFixture& bridge = BridgeFixture::instance([](BridgeFixture& fixture) {
            isqlite3_db* db = fixture.user_db();
            if (!db || !db->create_user_db(std::to_wstring(bridge_test::kUserId).c_str(), 0))
                ADD_FAILURE() << "the user's databases did not open";
            auto* syncStore = fixture.manager<qel::glb::isync_msg_mgr>(L"isync_msg_mgr");
            if (!syncStore || !syncStore->Init()) ADD_FAILURE() << "the sync store did not read the database";
        });
        loopback::LongConnectionService& lc = bridge_test::LongConnection(bridge);
        const Script& s = script();
        lc.on_request(proto::CID_SessionList,
                      [reply = loopback::session_list_reply(
                           {s.listed(kPaged, s.pagedLast), s.listed(kFailing, s.failingLast)})](
                          const loopback::LcRequest&) { return std::optional<std::string>(reply); });
        lc.on_request(
            proto::CID_GetSyncMsg,
            loopback::syncs_by_session(
                {{kPaged,
                  [history = loopback::history_server(s.pagedHistory())](const loopback::LcRequest& asked) {
                      historyGate().pass();
                      return history(asked);
                  }},
                 {kFailing,
                  [](const loopback::LcRequest&) {
                      return std::optional<std::string>(loopback::base_response_message(500));
                  }}},
                loopback::history_server({})));
        return &bridge_test::SignedIn();
    }();
    return *signedIn;
}

void push(bridge_test::SignedInBridge& signedIn, SessionRef session, const std::string& id,
          const std::string& json) {
    proto::SendMsgRequest message;
    *message.mutable_payload() = loopback::business_payload(session, bridge_test::kUserId, id, json);
    signedIn.lc.push(proto::CID_SendMsg, message, {bridge_test::kUserId, {}});
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    return hang_guard::poll_until(condition, limit, 5ms);
}

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// The ids the business-notice worker took for `session`, in the order it took them.
std::vector<std::wstring> workerIds(BridgeFixture& bridge, SessionRef session) {
    const std::wstring start = L"dll_object::doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg) msgId=";
    const std::wstring ofSession = L", sessionId=" + std::to_wstring(session.id) + L", sessionType=" +
                                   std::to_wstring(session.type) + L",";
    std::vector<std::wstring> ids;
    for (const auto& line : bridge.host().log().lines()) {
        const auto at = line.find(start);
        const auto end = line.find(ofSession);
        if (at != std::wstring::npos && end != std::wstring::npos)
            ids.push_back(line.substr(at + start.size(), end - at - start.size()));
    }
    return ids;
}

std::vector<std::wstring> inSendTimeOrder(std::vector<SyncMessage> messages) {
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& left, const auto& right) { return left.sendTime < right.sendTime; });
    std::vector<std::wstring> ids;
    for (const auto& message : messages) ids.push_back(wide(message.id));
    return ids;
}

std::wstring saveLine(SessionRef session) {
    return L"sync_msg_mgr_impl::SaveToDb(qel::GlbSessionType sessType, uint32_t sessId) sessType=" +
           std::to_wstring(session.type) + L", sessId=" + std::to_wstring(session.id);
}

TEST(BusinessSessionSync, PagesAndPushesOfASessionReachTheWorkerOnceInSendTimeOrderThenItIsSaved) {
    bridge_test::SignedInBridge& signedIn = SignedInWithBusinessSessions();
    ASSERT_TRUE(signedIn.signedIn);
    BridgeFixture& bridge = signedIn.bridge;
    const Script& s = script();

    // While the history is held: a change of the session and one that is no JSON.
    push(signedIn, kPaged, s.pushed.id, syncJson(s.pushed.sendTime));
    push(signedIn, kPaged, "p-bad-push", s.badPushJson);
    // A push that is no JSON is dropped before it is told from a notice.
    const std::wstring badPushLine =
        L"ImMsgCache::handleMsg parse failed, content length=" + std::to_wstring(s.badPushJson.size()) + L"!";
    ASSERT_TRUE(eventually([&] {
        return bridge.host().log().count(L"key=7-5, msgId=p-push") > 0 &&
               bridge.host().log().count(badPushLine) > 0;
    })) << "the pushes were not held for the session's history";
    EXPECT_TRUE(workerIds(bridge, kPaged).empty()) << "delivered before the history was complete";
    historyGate().open();

    std::vector<SyncMessage> expected = s.history;
    expected.erase(expected.begin() + kBadHistoryMessage);
    expected.push_back(s.pagedLast);
    expected.push_back(s.pushed);
    const std::vector<std::wstring> order = inSendTimeOrder(expected);
    ASSERT_TRUE(eventually([&] { return workerIds(bridge, kPaged).size() >= order.size(); }))
        << workerIds(bridge, kPaged).size() << " of " << order.size();
    EXPECT_TRUE(eventually([&] { return bridge.host().log().count(saveLine(kPaged)) > 0; }));
    // Nothing more comes: the old message ended the sync, the bad ones were skipped with their
    // lines. A push after the sync goes out at once, behind whatever the sync still sent.
    const SyncMessage sentinel{"p-after-sync", 9000};
    push(signedIn, kPaged, sentinel.id, syncJson(sentinel.sendTime));
    ASSERT_TRUE(eventually([&] { return workerIds(bridge, kPaged).size() > order.size(); }));
    std::vector<std::wstring> delivered = order;
    delivered.push_back(wide(sentinel.id));
    EXPECT_EQ(workerIds(bridge, kPaged), delivered);
    EXPECT_GE(bridge.host().log().count(L"IMServiceHandler::OnGetMessageRecord: session id[7]"), 2)
        << "the history came in one page";
    EXPECT_GE(bridge.host().log().count(L"SyncMsgHandler::Handle parse failed, content=" +
                                        std::to_wstring(s.badJson.size()) + L"!"),
              1);
    EXPECT_GE(bridge.host().log().count(badPushLine), 1);
    // Saved once by the sync's release and once behind the push.
    ASSERT_TRUE(eventually([&] { return bridge.host().log().count(saveLine(kPaged)) >= 2; }));
    EXPECT_EQ(bridge.host().log().count(saveLine(kPaged)), 2);
    EXPECT_EQ(bridge.user_rows("SELECT type, session_id FROM sync_msg WHERE session_id = 7", 2), "5|7\n");
}

TEST(BusinessSessionSync, AFailedPageStillDeliversTheSessionsCache) {
    bridge_test::SignedInBridge& signedIn = SignedInWithBusinessSessions();
    ASSERT_TRUE(signedIn.signedIn);
    BridgeFixture& bridge = signedIn.bridge;
    historyGate().open();

    ASSERT_TRUE(eventually([&] { return !workerIds(bridge, kFailing).empty(); }));
    EXPECT_TRUE(eventually([&] { return bridge.host().log().count(saveLine(kFailing)) > 0; }));
    EXPECT_EQ(workerIds(bridge, kFailing), std::vector<std::wstring>{wide(script().failingLast.id)});
    EXPECT_GE(bridge.host().log().count(L"IMServiceHandler::OnGetMessageRecord failed, session[8]"), 1);
    EXPECT_EQ(bridge.user_rows("SELECT type, session_id FROM sync_msg WHERE session_id = 8", 2), "5|8\n");
}

}  // namespace
