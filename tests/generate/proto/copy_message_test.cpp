#include <gtest/gtest.h>
#include <proto/parse.h>

#include "hex.h"
#include "schema_headers.h"

namespace {

using proto_test::from_hex;
using proto_test::to_hex;

TEST(CopyMessage, MakesAnIndependentCopy) {
    proto::MsgPayload original;
    original.set_msg_id("m");
    original.add_to()->set_id(7);
    original.set_content(std::string("\x00\x01", 2));

    proto::MsgPayload copy;
    copy.set_flags(4);
    ASSERT_TRUE(proto::CopyMessage(original, copy));
    EXPECT_EQ(copy.SerializeAsString(), original.SerializeAsString());

    copy.mutable_to(0)->set_id(8);
    EXPECT_EQ(original.to(0).id(), 7u);
}

// A message the runtime read on its own keeps undeclared fields, also nested ones; its copy
// does not carry them on.
TEST(CopyMessage, LeavesOutUndeclaredFields) {
    proto::SendMsgRequest read_by_runtime;
    ASSERT_TRUE(read_by_runtime.ParseFromString(from_hex("0A 06 0A 01 6D F8 07 01 F8 07 02")));
    ASSERT_EQ(to_hex(read_by_runtime.SerializeAsString()), "0A 06 0A 01 6D F8 07 01 F8 07 02");

    proto::SendMsgRequest copy;
    ASSERT_TRUE(proto::CopyMessage(read_by_runtime, copy));
    EXPECT_EQ(to_hex(copy.SerializeAsString()), "0A 03 0A 01 6D");
}

TEST(CopyMessage, KeepsAStringTheCallerSetToInvalidUtf8) {
    proto::TextMessage original;
    original.set_text("\xFF");
    proto::TextMessage copy;
    ASSERT_TRUE(proto::CopyMessage(original, copy));
    EXPECT_EQ(copy.text(), "\xFF");
}

// Leaving out the undeclared fields means reading the message again, which refuses the
// caller's invalid UTF-8; the copy fails and the target keeps what it held.
TEST(CopyMessage, FailingToLeaveOutUndeclaredFieldsLeavesTheTargetAlone) {
    proto::SendMsgRequest source;
    ASSERT_TRUE(source.ParseFromString(from_hex("0A 06 0A 01 6D F8 07 01")));
    source.mutable_payload()->set_msg_id("\xFF");

    proto::SendMsgRequest target;
    target.mutable_payload()->set_msg_id("kept");
    target.mutable_payload()->add_to()->set_id(7);
    const std::string before = target.SerializeAsString();

    EXPECT_FALSE(proto::CopyMessage(source, target));
    EXPECT_EQ(to_hex(target.SerializeAsString()), to_hex(before));
}

TEST(CopyMessage, RefusesAnotherTypeAndLeavesTheTargetAlone) {
    proto::UserInfo user;
    user.set_id(7);
    proto::ExtHeader header;
    header.set_seq_no(5);
    EXPECT_FALSE(proto::CopyMessage(user, header));
    EXPECT_EQ(header.seq_no(), 5u);
}

TEST(CopyMessage, OfItselfChangesNothing) {
    proto::ExtHeader header;
    header.set_seq_no(5);
    EXPECT_TRUE(proto::CopyMessage(header, header));
    EXPECT_EQ(header.seq_no(), 5u);
}

}  // namespace
