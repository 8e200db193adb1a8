#pragma once

// Helpers of the history tests: stored messages and ranges of the conversation with kPeer, the
// delivered results and the ids of delivered messages.

#include <memory>
#include <parlo/service/result/message_results.h>
#include <string>
#include <vector>

#include "im_services_fixture.h"
#include "parlo_core/utils.h"
#include "parlo_tables/t_message.h"
#include "parlo_tables/t_sync_info.h"
#include "peers/loopback/im_history_replies.h"
#include "peers/loopback/im_replies.h"

namespace im_test {

inline void storeMessage(const std::string& msgId, std::uint64_t time) {
    ASSERT_TRUE(parlo::database::message::TMessage::getInstance()->insertMessage(textPayload(msgId), time,
                                                                                 true, 200));
}

// "m<time>" at each time.
inline void storeMessagesAt(const std::vector<std::uint64_t>& times) {
    for (const auto time : times) storeMessage("m" + std::to_string(time), time);
}

// A range written as it is, without the range manager's merging.
inline void storeRange(std::uint64_t begin, std::uint64_t end, bool hasMore) {
    ASSERT_TRUE(parlo::database::message::TSyncInfo::getInstance()->insertSyncInfo(
        kPeer, static_cast<std::uint32_t>(parlo::types::SessionType::User), begin, end, hasMore));
}

// `count` times from `first` on, `step` apart.
inline std::vector<std::uint64_t> timesFrom(std::uint64_t first, std::uint64_t step, int count) {
    std::vector<std::uint64_t> times;
    for (int i = 0; i < count; ++i) times.push_back(first + step * static_cast<std::uint64_t>(i));
    return times;
}

inline std::vector<proto::MessageListItem> listedAt(const std::vector<std::uint64_t>& times) {
    std::vector<proto::MessageListItem> items;
    for (const auto time : times)
        items.push_back(loopback::message_list_item(time, textPayload("m" + std::to_string(time))));
    return items;
}

template <class Result>
std::shared_ptr<Result> resultOf(const Deliveries& deliveries, std::uint32_t reqid) {
    const auto delivery = deliveries.waitFor(reqid);
    return delivery ? std::static_pointer_cast<Result>(delivery->result) : nullptr;
}

inline std::vector<std::uint64_t> timesOf(const parlo::service::result::MessageList& messages) {
    std::vector<std::uint64_t> times;
    for (const auto& message : messages) times.push_back(message->msgTime);
    return times;
}

inline std::string idOf(const std::shared_ptr<parlo::types::MessageItem>& message) {
    return message ? parlo::common::Utils::toUTF8(message->msgId) : std::string("(none)");
}

}  // namespace im_test
