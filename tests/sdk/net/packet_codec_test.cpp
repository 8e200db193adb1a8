/*
 * Checks the long connection's packet format in both directions: DEPack lays out and encrypts a
 * SessionPack, and NetPack::Response parses received bytes. A packet is a big-endian total length,
 * a byte whose low nibble gives the header length in 2-byte units, the extension header's length,
 * a command word, and a body holding the extension header followed by the message. The login
 * request is encrypted under the login key and other requests under the session key. Helpers build
 * the same bytes independently, so an error made alike in encoder and parser still shows. Tests
 * that expect a refusal also look for its log line.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <string>
#include <vector>

#include "allocation_ceiling.h"
#include "net_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_net/de_pack.h"
#include "parlo_net/net_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using parlo::network::DEPack;
using parlo::network::NetPack;

class PacketCodec : public net_test::LongConnectionTest {};

// The IV must be the one the codec uses, since the tests feed this output to its parser and open
// its packets with the counterpart below.
Bytes aes(const Bytes& plaintext, const std::string& key) {
    const std::array<unsigned char, 16> iv{};
    std::vector<unsigned char> out;
    EXPECT_TRUE(parlo::common::Crypt::AES_Encrypt_CBC_128(
        out, plaintext.data(), static_cast<std::uint32_t>(plaintext.size()),
        reinterpret_cast<const unsigned char*>(key.data()), iv.data()));
    return out;
}

Bytes plain(const Bytes& encrypted, const std::string& key) {
    const std::array<unsigned char, 16> iv{};
    std::vector<unsigned char> out;
    EXPECT_TRUE(parlo::common::Crypt::AES_Decrypt_CBC_128(
        out, encrypted.data(), static_cast<std::uint32_t>(encrypted.size()),
        reinterpret_cast<const unsigned char*>(key.data()), iv.data()));
    return out;
}

std::string extHeaderBytes(std::uint32_t seqNo) {
    proto::ExtHeader header;
    header.set_seq_no(seqNo);
    return header.SerializeAsString();
}

// A received packet laid out by hand: header byte 0x20 | nibble, extension header length, the
// command word, then `body` as it is.
Bytes packet(std::uint8_t headNibble, std::uint8_t extLength, std::uint16_t cmdWord, const Bytes& body) {
    // A nibble of 3 or 0 declares 6 or 0 header bytes, but eight are still allocated because the
    // fixed fields written below reach bytes[7].
    const std::uint32_t headLength = std::max<std::uint32_t>(headNibble * 2u, 8u);
    Bytes bytes(headLength, 0);
    // The total counts the header too: an 8-byte header with a 16-byte body gives 24.
    const std::uint32_t total = headLength + static_cast<std::uint32_t>(body.size());
    bytes[0] = static_cast<std::uint8_t>(total >> 24);
    bytes[1] = static_cast<std::uint8_t>(total >> 16);
    bytes[2] = static_cast<std::uint8_t>(total >> 8);
    bytes[3] = static_cast<std::uint8_t>(total);
    bytes[4] = static_cast<std::uint8_t>(0x20 | headNibble);
    bytes[5] = extLength;
    bytes[6] = static_cast<std::uint8_t>(cmdWord >> 8);
    bytes[7] = static_cast<std::uint8_t>(cmdWord);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Extension header with `seqNo`, then "hello".
Bytes replyPlaintext(std::uint32_t seqNo) {
    const std::string ext = extHeaderBytes(seqNo);
    Bytes text(ext.begin(), ext.end());
    // Looping over a std::string leaves out the literal's terminating zero, which would otherwise
    // become part of the body.
    for (char c : std::string("hello")) text.push_back(static_cast<std::uint8_t>(c));
    return text;
}

// The pack's packet; empty when it could not be laid out.
Bytes layOut(const std::shared_ptr<parlo::network::SessionPack>& pack) {
    Bytes packet;
    // A failed encode may leave bytes behind; clearing them lets callers test for emptiness.
    if (!DEPack::EncodePack(pack, packet)) packet.clear();
    return packet;
}

TEST_F(PacketCodec, LoginRequestCarriesTheLongHeaderAndTheLoginKey) {
    const Bytes message(100, 0x5a);
    const auto pack = net_test::makePack(proto::CID_Login, 300, message);
    const Bytes bytes = layOut(pack);
    EXPECT_EQ(pack->getExtHeaderLength(), 3);
    // The extension header takes 3 bytes (a tag and a two-byte varint for 300) and the message
    // 100; padding takes 103 to 112, and the 10-byte header makes 122.
    ASSERT_EQ(bytes.size(), 122u);
    // The nibble 5 means 10 header bytes, 03 is the extension header's length and 0x0010 is the
    // login command, 16.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10),
              (Bytes{0, 0, 0, 122, 0x25, 0x03, 0x00, 0x10, 0x00, 0x01}));
    Bytes expected(3, 0);
    const std::string ext = extHeaderBytes(300);
    expected.assign(ext.begin(), ext.end());
    expected.insert(expected.end(), message.begin(), message.end());
    EXPECT_EQ(plain(Bytes(bytes.begin() + 10, bytes.end()), net_test::loginKey), expected);
}

// A pack's packet is laid out and ciphered in the writer's own buffer, its request's bytes
// written straight into the plaintext: the pack keeps no copy of either while it waits for its
// reply, and the thread that lets go of it frees none. Its request's bytes come ready made or
// are encoded from a message at each write, as a request's are.
TEST_F(PacketCodec, AWrittenPackKeepsNoCopyOfItsPacket) {
    // Any message would do as request content; this one is handy because its type is already at
    // hand.
    proto::ExtHeader request;
    request.set_seq_no(123456);
    request.set_route_flag(7);
    const std::string encoded = request.SerializeAsString();
    const Bytes message(encoded.begin(), encoded.end());
    // The handler keeps a reference to request, which therefore has to outlive every pack made
    // here.
    const auto serialising = [&](std::uint32_t reqid) {
        auto pack = net_test::makePack(proto::CID_GetDevStatus, reqid);
        pack->setRequestToByteArrayHandler([&request](Bytes& out) { DEPack::appendMessage(request, out); });
        return pack;
    };
    const auto ready = [&](std::uint32_t reqid) {
        return net_test::makePack(proto::CID_GetDevStatus, reqid, message);
    };
    // std::function gives the two lambdas one common type, which the braced list needs.
    for (const auto& make : {std::function(ready), std::function(serialising)}) {
        Bytes packet;
        // The first write warms the buffers; the log's records are let go of before each reading.
        ASSERT_TRUE(DEPack::EncodePack(make(76), packet));
        // The pack is created before the count is taken, so its own blocks are left out. Ids 76
        // and 77 both fit a one-byte varint, so this packet is as long as the one that warmed the
        // buffer.
        const auto pack = make(77);
        log_.clear();
        const long before = net_test::liveBlocksOfThisThread();
        ASSERT_TRUE(DEPack::EncodePack(pack, packet));
        log_.clear();
        EXPECT_EQ(net_test::liveBlocksOfThisThread() - before, 0);

        NetPack::Response response;
        ASSERT_TRUE(response.unserializeFromBuffer(packet));
        EXPECT_EQ(response.extendHeader->seq_no(), 77u);
        EXPECT_EQ(*response.body, message);
    }
}

TEST_F(PacketCodec, PacketsWithoutBodyAndAcknowledgementsHaveTheShortHeader) {
    const auto empty = net_test::makePack(proto::CID_Heartbeat, 0);
    // With neither request id nor message there is no extension header and nothing to encrypt, so
    // the packet is the bare header: nibble 4 for 8 bytes, command 0x13.
    EXPECT_EQ(layOut(empty), (Bytes{0, 0, 0, 8, 0x24, 0x00, 0x00, 0x13}));

    NetPack::Request ack(proto::CID_NewMsgNotify, 0, 0);
    // The request type is carried in the top bit of the command word, so command 0x50 goes out as
    // 0x8050.
    ack.setRequestType(1);
    Bytes bytes;
    ASSERT_EQ(ack.layOutHeader(bytes), 8u);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[6], 0x80);
    EXPECT_EQ(bytes[7], 0x50);
}

TEST_F(PacketCodec, ExtensionHeaderMustFitItsLengthByte) {
    Bytes plaintext;
    // 255 is the largest length one byte can state; 256 would be stored as 0.
    EXPECT_TRUE(DEPack::startPlaintext(std::string(255, 'x'), plaintext));
    EXPECT_EQ(plaintext.size(), 255u);
    EXPECT_FALSE(DEPack::startPlaintext(std::string(256, 'x'), plaintext));
    EXPECT_TRUE(log_.contains("extend header size > 256, size: 256"));
}

// Laid out by hand: byte for byte what the protobuf encoder makes of the same header.
TEST_F(PacketCodec, TheExtensionHeaderIsLaidOutAsItsMessageEncodes) {
    struct Case {
        std::uint32_t seqNo;
        std::uint32_t routeFlag;
    };
    // The values sit where varints grow: 127 is the last to fit one byte, 128 needs two, 16384 is
    // the first to need three and 0xFFFFFFFF takes five. The zeros check that an unset-looking
    // field is treated as the encoder treats it.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{127, 128}, Case{16384, 300},
                         Case{0xFFFFFFFFu, 0x7FFFFFFFu}, Case{2'000'000'000u, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(testing::Message() << c.seqNo << ", " << c.routeFlag);
        proto::ExtHeader header;
        header.set_seq_no(c.seqNo);
        header.set_route_flag(c.routeFlag);
        EXPECT_EQ(DEPack::extHeaderBytes(c.seqNo, c.routeFlag), header.SerializeAsString());
    }
}

TEST_F(PacketCodec, OwnRequestParsesBackUnderTheSessionKey) {
    const auto pack = net_test::makePack(proto::CID_GetDevStatus, 77, Bytes{'h', 'e', 'l', 'l', 'o'});
    pack->setRouteFlag(9);
    NetPack::Response response;
    // Requests and replies share one layout, so the reply parser can read the client's own packet;
    // the request id comes back as seq_no.
    ASSERT_TRUE(response.unserializeFromBuffer(layOut(pack)));
    EXPECT_EQ(response.cmd, proto::CID_GetDevStatus);
    ASSERT_TRUE(response.extendHeader.has_value());
    EXPECT_EQ(response.extendHeader->seq_no(), 77u);
    EXPECT_EQ(response.extendHeader->route_flag(), 9u);
    EXPECT_EQ(*response.body, (Bytes{'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(PacketCodec, ReceivedBodiesDecodeByTheAccountsEncryptionType) {
    const Bytes text = replyPlaintext(42);
    // The parser splits the decoded body at this length, so it has to be the real size for "hello"
    // to come out whole.
    const std::uint8_t extLength = static_cast<std::uint8_t>(extHeaderBytes(42).size());
    struct Case {
        int encryptType;
        Bytes body;
        bool decodes;
    };
    // Type 2 is AES and type 0 is plain. Type 1 is refused although its body is correctly
    // encrypted, so the refusal rests on the type alone.
    const Case cases[] = {
        {2, aes(text, net_test::sessionKey), true},
        {0, text, true},
        {1, aes(text, net_test::sessionKey), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encryptType);
        parlo::manager::accountMgr.setEncryptType(c.encryptType);
        NetPack::Response response;
        // The 0x8000 bit is what the parser reports as request type 1.
        ASSERT_EQ(response.unserializeFromBuffer(packet(4, extLength, 0x8000 | proto::CID_SendMsg, c.body)),
                  c.decodes);
        if (!c.decodes) {
            EXPECT_TRUE(log_.contains("encrypt not suppot"));
            continue;
        }
        EXPECT_EQ(response.requestType, 1);
        EXPECT_EQ(response.extendHeader->seq_no(), 42u);
        EXPECT_EQ(*response.body, (Bytes{'h', 'e', 'l', 'l', 'o'}));
    }
}

TEST_F(PacketCodec, RefusesUnknownCommandsAndHeadersShorterThanEightBytes) {
    // A valid body, so that the header is the only reason for refusal.
    const Bytes body = aes(replyPlaintext(1), net_test::sessionKey);
    struct Case {
        Bytes bytes;
        std::string line;
    };
    // Command 25 has no name, nibbles 3 and 0 declare 6 and 0 header bytes, and the last packet
    // states a total of 7, less than the smallest header.
    const Case cases[] = {
        {packet(4, 2, 25, body), "unserialize failed.  cmd id not is valid. cmd: 25"},
        {packet(3, 2, proto::CID_SendMsg, body), "unserialize failed. head size < 8"},
        {packet(0, 2, proto::CID_SendMsg, body), "unserialize failed. head size < 8"},
        {Bytes{0, 0, 0, 7, 0x24, 0, 0, 0}, "unserialize failed. buffer size is error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Two cases expect the same line, so a leftover record could satisfy the later one.
        log_.clear();
        NetPack::Response response;
        EXPECT_FALSE(response.unserializeFromBuffer(c.bytes));
        EXPECT_TRUE(log_.contains(c.line));
    }
}

TEST_F(PacketCodec, KeysShorterThanSixteenBytesFailInsteadOfBeingReadPast) {
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the key is read. The value is the fixture's login key without its last character, 15 bytes.
    std::ofstream(folder_.path() / "service_keys.ini") << "[keys]\nlogin_certificate_key=7c0b2d96e4a5f1b\n";
    EXPECT_TRUE(layOut(net_test::makePack(proto::CID_Login, 5, Bytes{1, 2, 3})).empty());
    EXPECT_TRUE(log_.contains("login key shorter than 16 bytes"));

    parlo::manager::accountMgr.setSessionKey("abcde");
    EXPECT_TRUE(layOut(net_test::makePack(proto::CID_GetDevStatus, 5, Bytes{1, 2, 3})).empty());
    Bytes out;
    // One whole AES block, so the length gives no reason to refuse it and the short key does.
    const Bytes block(16, 0);
    EXPECT_FALSE(DEPack::DecodePack(block.data(), static_cast<std::uint32_t>(block.size()), out));
    EXPECT_TRUE(log_.contains("session key shorter than 16 bytes"));
    // The failure is logged without the key's own text.
    EXPECT_FALSE(log_.contains("abcde"));
}

}  // namespace
