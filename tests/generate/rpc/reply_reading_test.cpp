// Opening a reply message: its kind, and the text of an exception message as the server sent it.

#include <gtest/gtest.h>
#include <rpc/reply_reading.h>

#include "rpc_test_support.h"

namespace {

using parlo::rpc::OpenedReply;
using rpc_test::bytes;

// A compact message head (protocol id, version 1 with the type, seqid 7, name "m"), then the body.
std::string message(int type, const std::string& body) {
    return bytes("82") + static_cast<char>(0x01 | type << 5) + bytes("07 01 6d") + body;
}

TEST(RpcReplyReading, AnExceptionGivesItsTextWhateverItsType) {
    constexpr int exception_type = 3;
    const struct {
        const char* name;
        std::string body;
        const char* text;
    } cases[] = {
        {"message and type", bytes("18 04 62 6f 6f 6d  15 02  00"), "boom"},
        {"named type without a message", bytes("25 02  00"), "TApplicationException: Unknown method"},
        // The type is the peer's i32: one outside the named ones must not reach the library's
        // enumeration, whose values it reads back for the text.
        {"unnamed type without a message", bytes("25 25  00"), "TApplicationException: type -19"},
        {"no field", bytes("00"), "TApplicationException: Unknown application exception"},
    };
    for (const auto& c : cases) {
        const OpenedReply reply = parlo::rpc::open_reply(message(exception_type, c.body));
        EXPECT_EQ(reply.kind, OpenedReply::Kind::exception) << c.name;
        EXPECT_EQ(reply.exception_text, c.text) << c.name;
    }
}

TEST(RpcReplyReading, AReplyStandsAtItsResultAndOtherMessagesAreSkipped) {
    constexpr int reply_type = 2;
    constexpr int oneway_type = 4;
    EXPECT_EQ(parlo::rpc::open_reply(message(reply_type, bytes("00"))).kind, OpenedReply::Kind::result);
    EXPECT_EQ(parlo::rpc::open_reply(message(oneway_type, bytes("15 02  00"))).kind, OpenedReply::Kind::other);
}

}  // namespace
