#include <gtest/gtest.h>

#include "canonical_wire.h"
#include "hex.h"
#include "message_shape.h"

namespace {

using proto_test::from_hex;

struct CheckCase {
    const char* type;
    const char* arriving;
    bool canonical;
};

// The reader reads bytes as they are only when the rewrite would give them back unchanged.
const CheckCase kCheckCases[] = {
    {"proto.ExtHeader", "18 01 28 05", true},
    {"proto.ExtHeader", "28 05 18 01", true},  // order is the runtime's business
    {"proto.ExtHeader", "", true},
    {"proto.ExtHeader", "28 FF FF FF FF FF FF FF FF FF 01", true},  // values stay as they arrived
    {"proto.ExtHeader", "28 85 00", true},
    {"proto.SendMsgRequest", "0A 03 0A 01 6D", true},
    {"proto.GetStatusResponse", "12 02 05 11", true},  // packed
    {"proto.GetStatusResponse", "10 05 10 11", true},  // unpacked
    {"proto.TextMessage", "0A 01 FF", true},           // the runtime refuses it, as before
    {"proto.ExtHeader", "A8 00 05", false},            // tag written shorter
    {"proto.TextMessage", "0A 81 00 61", false},       // length written shorter
    {"proto.SendMsgRequest", "0A 86 00 0A 01 6D F8 07 01", false},
    {"proto.ExtHeader", "08 07 28 05", false},  // undeclared
    {"proto.SendMsgRequest", "0A 06 0A 01 6D F8 07 01", false},
    {"proto.ExtHeader", "2A 01 05 20 03", false},  // another wire type
    {"proto.ExtHeader", "28 05 00", false},
    {"proto.ExtHeader", "28 05 0C 28 06", false},
    {"proto.SendMsgRequest", "0A 04 0A 01 6D 00", false},
    {"proto.ExtHeader", "0B 0C 28 05", false},  // group
    {"proto.ExtHeader", "28 85", false},
    {"proto.TextMessage", "0A 05 61", false},
    {"proto.ExtHeader", "02 00", false},
    {"proto.ExtHeader", "0E 00", false},
};

TEST(CanonicalCheck, AgreesWithTheRewrite) {
    for (const CheckCase& c : kCheckCases) {
        const proto::wire::MessageShape* shape = proto::wire::find_message_shape(c.type);
        ASSERT_NE(shape, nullptr) << c.type;
        const std::string bytes = from_hex(c.arriving);
        std::string rewritten;
        const bool unchanged = proto::wire::rewrite_canonical(*shape, bytes, rewritten) && rewritten == bytes;
        EXPECT_EQ(proto::wire::is_canonical(*shape, bytes), c.canonical) << c.type << ' ' << c.arriving;
        EXPECT_EQ(unchanged, c.canonical) << c.type << ' ' << c.arriving;
    }
}

}  // namespace
