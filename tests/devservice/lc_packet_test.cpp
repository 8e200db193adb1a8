#include "peers/loopback/lc_packet.h"

#include <ext_header_forms.h>
#include <gtest/gtest.h>
#include <limits>
#include <proto/parse.h>

#include "peers/loopback/cipher.h"

namespace {

const std::string kKey = "0123456789ABCDEF";

}  // namespace

// The service lays its packets' extension headers out itself: each must be the bytes protobuf's
// encoder gives the same message, with the command's message behind it, for a reader of either.
TEST(LoopbackPacket, TheExtensionHeaderIsWrittenAsItsMessageEncodes) {
    constexpr auto kMax32 = std::numeric_limits<std::uint32_t>::max();
    constexpr auto kMax64 = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::uint32_t data_ori_len, route_flag, seq_no, expire_timestamp;
        std::uint64_t timestamp;
        std::string message;
    };
    const Case cases[] = {
        {"nothing set", 0, 0, 0, 0, 0, "reply"},
        {"one-byte values", 1, 2, 3, 4, 5, ""},
        {"a sequence number of two bytes", 0, 0, 0x80, 0, 0, "m"},
        {"a timestamp in microseconds", 0, 0, 42, 0, 1'767'225'600'000'000ULL, "message"},
        {"every field at its largest", kMax32, kMax32, kMax32, kMax32, kMax64, std::string(40, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback::LcPacket packet;
        packet.command = 1234;
        packet.response = true;
        packet.ext.set_data_ori_len(c.data_ori_len);
        packet.ext.set_timestamp(c.timestamp);
        packet.ext.set_route_flag(c.route_flag);
        packet.ext.set_seq_no(c.seq_no);
        packet.ext.set_expire_timestamp(c.expire_timestamp);
        packet.message = c.message;
        const std::string expected_ext = packet.ext.SerializeAsString();

        const std::string wire = loopback::encode_lc_packet(packet, kKey);
        const loopback::LcHeader header = loopback::read_lc_header(wire);
        ASSERT_EQ(header.total_length, wire.size());
        EXPECT_EQ(header.ext_length, expected_ext.size());
        const auto plain = loopback::aes128_cbc_decrypt(std::string_view(wire).substr(header.header_length),
                                                        kKey, std::string(loopback::kKeySize, '\0'));
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(*plain, expected_ext + c.message);
    }
}

// The service reads the extension headers clients write by hand and leaves every other form to
// the generic reader: either way a header reads as the generic reader reads it, and one it
// refuses ends the packet.
TEST(LoopbackPacket, AnExtensionHeaderReadsAsTheGenericReaderReadsIt) {
    for (const ExtHeaderForm& c : ext_header_forms()) {
        SCOPED_TRACE(c.name);
        const std::string message = "body";
        std::string wire(loopback::kLcHeaderSize, '\0');
        ASSERT_TRUE(loopback::aes128_cbc_encrypt_append(wire, c.ext + message, kKey,
                                                        std::string(loopback::kKeySize, '\0')));
        const auto total = static_cast<std::uint32_t>(wire.size());
        const char header[] = {static_cast<char>(total >> 24),
                               static_cast<char>(total >> 16),
                               static_cast<char>(total >> 8),
                               static_cast<char>(total),
                               0x24,
                               static_cast<char>(c.ext.size()),
                               0x04,
                               static_cast<char>(0xD2)};
        wire.replace(0, sizeof header, header, sizeof header);

        proto::ExtHeader expected;
        const bool parses = proto::ParseMessage(c.ext, expected);
        std::string error;
        const auto decoded = loopback::decode_lc_packet(wire, kKey, error);
        ASSERT_EQ(decoded.has_value(), parses) << error;
        if (!parses) {
            EXPECT_EQ(error, "extension header does not parse");
            continue;
        }
        EXPECT_EQ(decoded->ext.SerializeAsString(), expected.SerializeAsString());
        EXPECT_EQ(decoded->message, message);
    }
}
