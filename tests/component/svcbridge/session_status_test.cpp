// The session and presence result handlers over the real global data: options applied through
// the recent-session helper, the clearing of every badge, and the own presence table.
#include <gtest/gtest.h>
#include <memory>
#include <parlo/types/message.h>
#include <parlo/types/presence.h>
#include <parlo/types/session.h>
#include <vector>

#include "in_process_global_data.h"
#include "interface/container_impl.h"
#include "interface/pub/recent_session_results.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/notify_handler.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/session_handler.h"
#include "svcbridge/status_handler.h"
#include "svcbridge/sync_msg_handler.h"

namespace {

using parlo::service::result::BaseResult;
using parlo::types::IMStatus;
using parlo::types::RecentSessionOption;
using qel::pub::SessionHandler;
using qel::pub::StatusHandler;

std::vector<uint32_t> sessionIdsOf(qel::kx::interface_base* object) {
    std::vector<uint32_t> ids;
    auto* list = static_cast<qel::kx::ivec_uint32*>(object);
    for (list->move_first(); !list->is_end(); list->move_next()) ids.push_back(list->get());
    return ids;
}

class SessionStatus : public svcbridge_test::InProcessGlobalDataTest {
protected:
    void SetUp() override {
        InProcessGlobalDataTest::SetUp();
        if (HasFatalFailure()) return;
        users->user->user_id = kUser;
    }
    // Files a request as its facade does and hands the handler its answer.
    template <class Handler>
    void answer(Handler handler, const char* name, qel::pub::ParamList params, int32_t code) {
        const uint32_t id = ++nextId;
        qel::pub::requestMgr().AddRequest(id, std::move(params), name);
        auto result = std::make_shared<BaseResult>();
        result->resultcode = code;
        handler(id, result);
    }
    void maintain(uint32_t sessionId, uint32_t sessionType, RecentSessionOption option, int32_t code) {
        answer(SessionHandler::OnRecentSessionMaintain, "parlo::service::Session::RecentSessionMaintain",
               qel::pub::MakeParamList(sessionId, sessionType, option), code);
    }
    void renew() {
        delete recorded;
        recorded = new svcbridge_test::EventRecorder(&host_);
    }

    uint32_t nextId = 8000;
};

TEST_F(SessionStatus, ConfirmedOptionsArePostedThenAppliedThroughTheRecentSessionHelper) {
    auto* chats = table.recent_chat_mgr.get();
    maintain(61, 2, RecentSessionOption::FixStick, 200);
    EXPECT_TRUE(chats->is_session_sticked(61, 2));
    auto posted = recorded->events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 24223);
    EXPECT_EQ(posted[0].wparam, reinterpret_cast<intptr_t>(posted[0].obj1));
    auto* update = static_cast<qel::pub::RecentSessionUpdateImpl*>(
        static_cast<qel::pub::IRecentSessionUpdate*>(posted[0].obj1));
    EXPECT_EQ(update->sessionId, 61u);
    EXPECT_EQ(update->sessionType, 2);
    EXPECT_EQ(update->option, 1);

    // Refused: nothing posted, the pin stays.
    maintain(61, 2, RecentSessionOption::UndoFixStick, 404);
    EXPECT_TRUE(chats->is_session_sticked(61, 2));
    maintain(61, 2, RecentSessionOption::UndoFixStick, 200);
    EXPECT_FALSE(chats->is_session_sticked(61, 2));
    // A business session the notice centre does not know: logged, nothing posted or applied.
    maintain(900, 7, RecentSessionOption::ClearBadge, 200);
    EXPECT_EQ(recorded->events().size(), 2u);
    EXPECT_EQ(
        log().count(L"SessionHandler::OnRecentSessionMaintain unknown id and type, roleId=900, roleType=7"),
        1);
}

TEST_F(SessionStatus, ClearingEveryBadgePostsOnlyWhenAskedAndConfirmed) {
    struct Case {
        bool notify;
        int32_t code;
        size_t posted;
    };
    const Case cases[] = {{false, 200, 0}, {true, 404, 0}, {true, 200, 1}};
    for (const Case& c : cases) {
        renew();
        answer(SessionHandler::OnSessionClearAllBadge, "", qel::pub::MakeParamList(c.notify), c.code);
        EXPECT_EQ(recorded->withId(24224).size(), c.posted) << c.notify << " " << c.code;
    }
}

TEST_F(SessionStatus, TheOwnPresenceFollowsTheConfirmedChange) {
    struct Case {
        int32_t previous;
        int32_t requested;
        int32_t code;
        int32_t stored;
        bool disconnected;
    };
    const Case cases[] = {
        {0, 1, 200, 0, false}, {0, 2, 200, 1, false},   {0, 3, 200, 2, false}, {0, 4, 200, 3, false},
        {2, 0, 200, 4, true},  {4, 0, 200, 4, false},   {2, 7, 200, 2, false}, {4, 7, 200, 4, false},
        {1, 0, 500, 1, false}, {1, 3, 60100, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.requested << " " << c.code);
        renew();
        // Signed in, with nothing held from the row before.
        qel::pub::imMsgCache()->ResetCache();
        qel::pub::imMsgCache()->FlushCache();
        presences->set_status(kUser, c.previous);
        presences->set_status(5, 0);
        answer(StatusHandler::OnChangeStatus, "parlo::service::Status::ChangeStatus",
               qel::pub::MakeParamList(IMStatus(c.requested)), c.code);
        EXPECT_EQ(presences->get_status(kUser), c.stored);
        const bool offline = c.code == 200 && c.stored == 4;
        EXPECT_EQ(presences->get_status(5), offline ? 4 : 0);
        EXPECT_EQ(recorded->withId(22231).size(), c.disconnected ? 1u : 0u);
        const auto updates = recorded->withId(24237);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].wparam, reinterpret_cast<intptr_t>(updates[0].obj1));
        EXPECT_EQ(sessionIdsOf(updates[0].obj1), std::vector<uint32_t>{kUser});
        // Offline again: received messages wait for the next login.
        qel::pub::NotifyHandler({}, qel::pub::syncMsgHandler())
            .OnReceivedMessages(
                {parlo::types::MessageItem(L"m-" + std::to_wstring(nextId), 5, parlo::types::SessionType(1),
                                           5, 1, parlo::types::MessageType::MSG_TYPE_RICH_TEXT)});
        EXPECT_EQ(recorded->withId(24194).size(), offline ? 0u : 1u);
    }
}

}  // namespace
