// The message facade on the local store: inserting, deleting, extend data and the local reads,
// with user 42 signed in on the sandbox's message database.

#include <gtest/gtest.h>
#include <parlo/service/message.h>

#include "facade_test_support.h"
#include "parlo_core/utils.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "send_recorder.h"

namespace facade_test {
namespace {

using parlo::common::Utils;
using parlo::service::Message;
using parlo::types::SessionType;
using ItemPtr = std::shared_ptr<parlo::types::MessageItem>;
namespace result = parlo::service::result;

class MessageStoreTest : public SignedInTest {
protected:
    // A new text message of the conversation, stored.
    static ItemPtr stored(std::uint32_t sessionId, SessionType sessionType = SessionType::User) {
        auto item = Message::CreateTextMessage(sessionId, sessionType, L"kept");
        EXPECT_TRUE(item && Message::InsertMessage(item));
        return item;
    }

    // The IM-callback thread, as a task queued there sees it.
    static std::thread::id imCallbackThread() {
        std::promise<std::thread::id> thread;
        parlo::manager::taskPoolMgr.callbackByIM([&thread] { thread.set_value(std::this_thread::get_id()); });
        return thread.get_future().get();
    }

    template <class R>
    static std::shared_ptr<R> awaited(std::uint32_t reqid, std::thread::id expectedThread) {
        const auto received = Inbox::instance().waitFor(reqid);
        if (received) {
            EXPECT_EQ(received->thread, expectedThread);
        }
        return resultAs<R>(received);
    }
};

TEST_F(MessageStoreTest, ACreatedItemIsInsertedOnce) {
    const auto item = Message::CreateTextMessage(im_test::kPeer, SessionType::User, L"hi");
    ASSERT_TRUE(item);
    ASSERT_TRUE(Message::InsertMessage(item));
    const std::string id = Utils::toUTF8(item->msgId);
    const std::string row = im_test::storedRow(id);
    ASSERT_FALSE(row.empty());
    EXPECT_TRUE(row.ends_with("|1")) << "written by this client: " << row;

    item->extendData = "changed";
    item->sendCode = 200;
    EXPECT_FALSE(Message::InsertMessage(item));
    EXPECT_EQ(im_test::storedRow(id), row);

    const auto read = Message::GetMessageById(item->msgId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->msgTime, item->msgTime);
    EXPECT_EQ(Message::GetMessageTimeById(item->msgId), item->msgTime);
}

TEST_F(MessageStoreTest, LocalReadsAnswerFromTheStore) {
    EXPECT_FALSE(Message::GetLastMessage());
    EXPECT_EQ(Message::GetMessageCount(), 0u);
    EXPECT_EQ(Message::GetMessageTimeById(L"no-such-message"), 0u);

    const auto first = stored(9);
    const auto second = stored(9);
    const auto group = stored(9, SessionType::Group);
    ASSERT_TRUE(first && second && group);
    EXPECT_EQ(Message::GetMessageCount(), 3u);
    EXPECT_EQ(Message::GetMessageCountBySession(9, SessionType::User), 2u);
    EXPECT_EQ(Message::GetMessageCountBySession(9, SessionType::Group), 1u);
    EXPECT_EQ(Message::GetMessageCountBySession(10, SessionType::User), 0u);
    EXPECT_EQ(Message::GetLastMessage()->msgId, group->msgId);
    EXPECT_EQ(Message::GetLastMessageBySession(9, SessionType::User)->msgId, second->msgId);
    EXPECT_FALSE(Message::GetLastMessageBySession(10, SessionType::User));
    EXPECT_EQ(Message::GetMessageByTime(9, SessionType::User, first->msgTime)->msgId, first->msgId);
    EXPECT_FALSE(Message::GetMessageByTime(9, SessionType::User, first->msgTime + 1)) << "the match is exact";
}

TEST_F(MessageStoreTest, DeletingAConversationCountsItsMessages) {
    for (int i = 0; i < 3; ++i) stored(9);
    const auto other = stored(10);
    EXPECT_EQ(Message::DeleteMessageBySession(9, SessionType::User), 3u);
    EXPECT_EQ(Message::DeleteMessageBySession(9, SessionType::User), 0u);
    EXPECT_EQ(Message::GetMessageCount(), 1u);
    EXPECT_TRUE(Message::GetMessageById(other->msgId));
}

TEST_F(MessageStoreTest, ADeletionJoinsOnlyARunningOneOfTheSameSet) {
    const auto a = stored(9);
    const auto b = stored(9);
    const auto c = stored(10);
    const auto d = stored(10);
    const auto callback = &record<result::DeleteMessageResult>;
    ImCallbackHold hold;
    // The database held by this thread keeps the first deletion running, however fast the pool.
    auto busy = std::make_unique<parlo::database::AutoTransaction>(
        parlo::database::message::DBMessage::getInstance());
    const std::uint32_t first =
        Message::DeleteMessageByIds(9, SessionType::User, {a->msgId, b->msgId}, callback);
    const std::uint32_t second =
        Message::DeleteMessageByIds(10, SessionType::User, {c->msgId, d->msgId}, callback);
    // The same set in another order, with a repeat and another conversation, is the same deletion.
    const std::uint32_t same =
        Message::DeleteMessageByIds(10, SessionType::Group, {b->msgId, a->msgId, b->msgId}, callback);
    busy.reset();
    hold.release();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(same, first);
    for (const auto reqid : {first, second}) {
        const auto deleted = resultAs<result::DeleteMessageResult>(Inbox::instance().waitFor(reqid));
        ASSERT_TRUE(deleted);
        EXPECT_EQ(deleted->resultcode, 200);
        EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    }
    EXPECT_EQ(Message::GetMessageCount(), 0u);
}

TEST_F(MessageStoreTest, ExtendDataIsWrittenAndReadBackSyncAndAsync) {
    const auto item = stored(9);
    const std::thread::id imThread = imCallbackThread();
    const struct {
        const char* name;
        std::string data;
        bool async;
    } cases[] = {{"sync", std::string("a\0b", 3), false},
                 {"sync, empty", "", false},
                 {"async", "bytes", true},
                 {"async, empty", "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Message::UpdateExtendData(item->msgId, "before"));
        if (!c.async) {
            EXPECT_TRUE(Message::UpdateExtendData(item->msgId, c.data));
            EXPECT_EQ(Message::GetExtendDataById(item->msgId), c.data);
            continue;
        }
        const auto updated = awaited<result::UpdateExtendDataResult>(
            Message::UpdateExtendDataAsync(item->msgId, c.data, &record<result::UpdateExtendDataResult>),
            imThread);
        ASSERT_TRUE(updated);
        EXPECT_EQ(updated->resultcode, 200);
        EXPECT_EQ(updated->msgId, item->msgId);
        const auto read = awaited<result::GetExtendDataResult>(
            Message::GetExtendDataByIdAsync(item->msgId, &record<result::GetExtendDataResult>), imThread);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->resultcode, 200);
        EXPECT_EQ(read->extendData, c.data);
    }
}

TEST_F(MessageStoreTest, ExtendDataOfAnUnknownIdFails) {
    EXPECT_FALSE(Message::UpdateExtendData(L"no-such-message", "x"));
    EXPECT_EQ(Message::GetExtendDataById(L"no-such-message"), "");
    const auto updated = awaited<result::UpdateExtendDataResult>(
        Message::UpdateExtendDataAsync(L"no-such-message", "x", &record<result::UpdateExtendDataResult>),
        imCallbackThread());
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->resultcode, 60200);
    EXPECT_EQ(updated->resultmsg, L"更新数据失败");
}

TEST_F(MessageStoreTest, AnEqualExtendDataReadWhileOneRunsSharesItsId) {
    const auto item = stored(9);
    ASSERT_TRUE(Message::UpdateExtendData(item->msgId, "shared"));
    // Results wait behind the held IM-callback thread, so the first read stays in the centre.
    ImCallbackHold hold;
    const auto callback = &record<result::GetExtendDataResult>;
    const std::uint32_t first = Message::GetExtendDataByIdAsync(item->msgId, callback);
    const std::uint32_t second = Message::GetExtendDataByIdAsync(item->msgId, callback);
    hold.release();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    const auto read = resultAs<result::GetExtendDataResult>(Inbox::instance().waitFor(first));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->extendData, "shared");
    EXPECT_EQ(Inbox::instance().count(first), 1u);
}

}  // namespace
}  // namespace facade_test
