#pragma once

#include <cstdint>
#include <ostream>
#include <parlo/types/message.h>
#include <proto/MsgPayload.pb.h>
#include <string>
#include <vector>

#include "message_database_fixture.h"

namespace message_managers_test {

constexpr std::uint32_t kPeer = 9;  // a one-to-one session of user 42 with user 9

// A stored range: begin, end and whether it is incomplete.
struct Range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool hasMore = false;
    bool operator==(const Range&) const = default;
};
void PrintTo(const Range& range, std::ostream* out);

// The message database of user 42 open, user 42 logged in with the session list applied and an
// empty range queue.
class MessageManagersTest : public message_database_test::MessageDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::vector<Range> storedRanges(
        std::uint32_t sessionId = kPeer,
        parlo::types::SessionType sessionType = parlo::types::SessionType::User);
    static void storeRanges(const std::vector<Range>& ranges, std::uint32_t sessionId = kPeer,
                            parlo::types::SessionType sessionType = parlo::types::SessionType::User);
};

// A message from `from` (of the given session type) to user 42.
proto::MsgPayload payload(const std::string& msgId, std::uint32_t from, std::uint32_t fromSessionType,
                          proto::MessageType type, const std::string& content, std::uint32_t flags = 0);

}  // namespace message_managers_test
