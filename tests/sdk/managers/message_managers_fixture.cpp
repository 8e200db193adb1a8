#include "message_managers_fixture.h"

#include "parlo_base/account_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_tables/t_sync_info.h"

namespace message_managers_test {

using parlo::manager::accountMgr;
using parlo::manager::syncInfoMgr;

void PrintTo(const Range& range, std::ostream* out) {
    *out << "[" << range.begin << ", " << range.end << (range.hasMore ? "] incomplete" : "] complete");
}

void MessageManagersTest::SetUp() {
    MessageDatabaseTest::SetUp();
    accountMgr.setUserId(kUser);
    accountMgr.setSessionListLoaded(true);
    syncInfoMgr.clearSyncInfoCache();
}

void MessageManagersTest::TearDown() {
    syncInfoMgr.clearSyncInfoCache();
    accountMgr.setSessionListLoaded(false);
    accountMgr.setUserId(0);
    MessageDatabaseTest::TearDown();
}

std::vector<Range> MessageManagersTest::storedRanges(std::uint32_t sessionId,
                                                     parlo::types::SessionType sessionType) {
    std::vector<Range> ranges;
    for (const auto& info : parlo::database::message::TSyncInfo::getInstance()->querySyncInfo(
             sessionId, static_cast<std::uint32_t>(sessionType)))
        ranges.push_back({info.beginTime, info.endTime, info.hasMore});
    return ranges;
}

void MessageManagersTest::storeRanges(const std::vector<Range>& ranges, std::uint32_t sessionId,
                                      parlo::types::SessionType sessionType) {
    for (const Range& range : ranges)
        ASSERT_TRUE(parlo::database::message::TSyncInfo::getInstance()->insertSyncInfo(
            sessionId, static_cast<std::uint32_t>(sessionType), range.begin, range.end, range.hasMore));
}

proto::MsgPayload payload(const std::string& msgId, std::uint32_t from, std::uint32_t fromSessionType,
                          proto::MessageType type, const std::string& content, std::uint32_t flags) {
    proto::MsgPayload message;
    message.set_msg_id(msgId);
    message.mutable_from()->set_id(from);
    message.mutable_from()->set_session_type(fromSessionType);
    proto::UserInfo* receiver = message.add_to();
    receiver->set_id(MessageManagersTest::kUser);
    receiver->set_session_type(1);
    message.set_msg_type(type);
    message.set_content(content);
    message.set_flags(flags);
    return message;
}

}  // namespace message_managers_test
