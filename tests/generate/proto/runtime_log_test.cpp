// The protobuf runtime's own log lines go to the SDK log, each text at most once per second, and
// never to standard error.

#include <chrono>
#include <gtest/gtest.h>
#include <parlo_core/log_capture.h>
#include <proto/parse.h>
#include <string>
#include <winport/clock.h>

#include "hex.h"
#include "schema_headers.h"

namespace {

using namespace std::chrono_literals;

TEST(RuntimeLog, InvalidUtf8IsLoggedOncePerSecondPerTextAndNotOnStandardError) {
    winport::ManualClock clock;
    winport::ScopedClock scoped_clock(clock);
    parlo::log::CapturingAppender log;
    const std::string body = proto_test::from_hex("0A 01 FF");
    proto::TextMessage received;
    proto::TextMessage outgoing;
    outgoing.set_text("\xFF");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(proto::ParseMessage(body, received));
    EXPECT_FALSE(proto::ParseMessage(body, received));
    clock.advance(999ms);
    EXPECT_FALSE(proto::ParseMessage(body, received));
    outgoing.SerializeAsString();  // another text
    clock.advance(1ms);
    EXPECT_FALSE(proto::ParseMessage(body, received));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const auto records = log.records();
    ASSERT_EQ(records.size(), 3u);
    const char* expected[] = {"when parsing",
                              "'proto.TextMessage.text' contains invalid UTF-8 data when serializing",
                              "when parsing"};
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].message);
        EXPECT_EQ(records[i].severity, parlo::log::error);
        EXPECT_NE(records[i].message.find("invalid UTF-8"), std::string::npos);
        EXPECT_NE(records[i].message.find(expected[i]), std::string::npos);
    }
}

}  // namespace
