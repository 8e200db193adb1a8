#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "peers/loopback/group_store.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// The program's chat over the long connection, answered from the messages a store keeps
// (message_store.h), so that signed-in clients talk to each other through it:
// - a sent message (32) gets the service's time (strictly rising, so a history span never cuts
//   two messages apart), is stored once (a repeated id answers the stored time and is not pushed
//   again), answered with that time in the reply's time stamp and pushed to every other link of
//   its parties: the sender's other links, the receiver's (one-to-one) or every member's (group);
// - the sender is the link's user, whatever the message says; a message that does not decode or
//   names no receiver answers 400, one to a group the sender is no member of 403, one of a member
//   banned from talking `kBannedFromTalk`;
// - a recall (type 201) of the sender's own stored message within `recall_limit` replaces the
//   stored message by the recall envelope (its body naming the recalled message's time, stored
//   at that time) and is pushed like a message; older `kRecallTooLate`, another's 403, an
//   unknown id 404;
// - the acknowledgements clients send for pushed messages are kept per link (`PushAcks`);
// - the session list (20) names each conversation with its last message and the unread count
//   after the user's read position, the history sync (38), roaming (39), context (22), search
//   (21, by substring of the text) and the offline-file list (40) answer from the store, and the
//   session upkeep (41) keeps read positions, removed and pinned sessions (message_reads.h).
namespace loopback {

inline constexpr std::uint32_t kBannedFromTalk = 1403;
inline constexpr std::uint32_t kRecallTooLate = 1405;

struct MessageServiceOptions {
    // Microseconds since 1970 of the service's clock; the system clock when empty.
    std::function<std::uint64_t()> clock;
    std::chrono::microseconds recall_limit = std::chrono::minutes(10);
};

// The acknowledgements of pushed messages, by message id: the links that acknowledged it.
class PushAcks {
public:
    void add(const std::string& msg_id, std::uint64_t link);
    std::vector<std::uint64_t> links_of(const std::string& msg_id) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::multiset<std::uint64_t>> acks_;
};

std::shared_ptr<const PushAcks> install_message_service(LongConnectionService& service,
                                                        std::shared_ptr<ServiceStore> store,
                                                        std::shared_ptr<GroupStore> groups,
                                                        MessageServiceOptions options = {});

}  // namespace loopback
