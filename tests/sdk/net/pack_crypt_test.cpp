/*
 * Checks the packet format of PackCrypt by encoding and decoding against packets assembled by
 * hand. A packet is one length byte, a header of 11 bytes (43 when it carries account and hash
 * key) and a body that may be zlib-compressed and AES-encrypted. The token and private key are not
 * arguments of the codec: they are read from the global accountMgr, so the fixture has to set them
 * before a test encodes anything. Bad input ends either in a false result or in a
 * NetDataException, and the tests pin down which of the two applies.
 */
#include "parlo_net/pack_crypt.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "parlo_base/account_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_net/net_data_exception.h"
#include "parlo_net/pack_header.h"

namespace {

using parlo::thrift::PackCrypt;
using parlo::thrift::PackHeader;
using Bytes = std::vector<unsigned char>;

// Nineteen characters, more than the 16 bytes AES-128 takes, so the last three play no part when
// the hash-key field is decrypted with it.
const std::string privateKey = "0123456789abcdefXYZ";
// At 25 characters this is longer than the 16-byte account field, which lets a test see it cut to
// "token-of-the-ses".
const std::string token = "token-of-the-session-0001";

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes zlibOf(const Bytes& plain) {
    // compressBound gives the worst-case size; compress then stores the real length in size, and
    // the buffer is cut down to that.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    out.resize(size);
    return out;
}

// Most significant byte first: 300 is appended as 0, 0, 1, 44. The shift counter must stay signed,
// since the loop ends when it reaches -8.
void appendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// An unencrypted packet as a peer writes it, with the lengths it chooses to declare.
Bytes plainPacket(const Bytes& body, bool compressed, std::uint32_t uncompressedLength) {
    // The leading 11 counts the header bytes that follow it. The second byte is 1 for an
    // unencrypted body, and the fourth is 0 for a compressed body and 1 for a plain one.
    Bytes packet{11, 1, 2, static_cast<unsigned char>(compressed ? 0 : 1)};
    appendBigEndian(packet, uncompressedLength);
    appendBigEndian(packet, static_cast<std::uint32_t>(body.size()));
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

class PackCryptTest : public ::testing::Test {
protected:
    void SetUp() override { setSession(token, privateKey); }
    // accountMgr outlives the fixture, so the session is replaced here to keep this token and key
    // from reaching later tests.
    void TearDown() override { setSession("", ""); }

    static void setSession(const std::string& sessionToken, const std::string& key) {
        parlo::manager::accountMgr.setToken(sessionToken);
        parlo::manager::accountMgr.setPrivateKey(key);
    }
};

TEST_F(PackCryptTest, OneByteMessageUnencryptedIsFramedByteForByte) {
    const Bytes message{0x5A};
    Bytes packet;
    ASSERT_TRUE(PackCrypt::EncodeBuffer(packet, message.data(), 1, false));

    // The exact comparison below holds only while the encoder compresses with the same zlib
    // settings as compress().
    const Bytes stream = zlibOf(message);
    Bytes expected{11, 1, 2, 0, 0, 0, 0, 1};
    appendBigEndian(expected, static_cast<std::uint32_t>(stream.size()));
    expected.insert(expected.end(), stream.begin(), stream.end());
    EXPECT_EQ(packet, expected);
    // Twelve is the length byte plus the 11 header bytes; an unencrypted packet gets no padding.
    EXPECT_EQ(packet.size(), 12 + stream.size());

    Bytes decoded;
    ASSERT_TRUE(PackCrypt::DecodeBuffer(decoded, packet.data(), static_cast<std::uint32_t>(packet.size())));
    EXPECT_EQ(decoded, message);
}

TEST_F(PackCryptTest, EncryptedBodyIsPaddedToTheNextBlockAndCarriesTokenAndHashKey) {
    for (const std::size_t size : {1u, 100u, 5000u}) {
        SCOPED_TRACE(size);
        Bytes message(size);
        for (std::size_t i = 0; i < size; ++i) message[i] = static_cast<unsigned char>(i * 7);
        Bytes packet;
        ASSERT_TRUE(PackCrypt::EncodeBuffer(packet, message.data(), static_cast<std::uint32_t>(size), true));
        // The 11 basic bytes plus two 16-byte fields, account and hash key, make 43.
        ASSERT_EQ(packet[0], 43);
        PackHeader header;
        // Parsing starts after the length byte, which is not part of the header itself.
        header.writeBuffer(packet.data() + 1, 43);
        EXPECT_TRUE(header.encrypted);
        EXPECT_TRUE(header.extended);
        EXPECT_EQ(header.uncompressedLength, size);
        // The payload length is the size before padding, and padding always adds at least one
        // byte: a length of 9 takes 16 bytes on the wire, a length of 16 takes 32. The 44 is the
        // length byte plus the header.
        EXPECT_EQ(packet.size() - 44, (header.payloadLength / 16 + 1) * 16);
        EXPECT_EQ(std::string(header.account.begin(), header.account.end()), token.substr(0, 16));

        // The hash-key field opens under the private key to nine digest characters and six digits.
        const auto* key = reinterpret_cast<const unsigned char*>(privateKey.data());
        Bytes hashText;
        // The private key serves as both key and IV. Fifteen characters of text pad to exactly one
        // block, which is why the field holds 16 bytes.
        ASSERT_TRUE(parlo::common::Crypt::AES_Decrypt_CBC_128(hashText, header.hashKey.data(), 16, key, key));
        ASSERT_EQ(hashText.size(), 15u);

        Bytes decoded;
        ASSERT_TRUE(
            PackCrypt::DecodeBuffer(decoded, packet.data(), static_cast<std::uint32_t>(packet.size())));
        EXPECT_EQ(decoded, message);
    }
}

TEST_F(PackCryptTest, ShortTokenOrHashKeyLeavesTheRestOfItsFieldZero) {
    // A private key under 16 bytes has no hash key: the whole field stays zero.
    setSession("abc", "short");
    PackHeader header;
    header.setAccount("abc");
    EXPECT_TRUE(header.extended);
    // The initialiser names three bytes and value-initialises the other 13, so the comparison
    // covers the zero tail as well.
    const PackHeader::Field expectedAccount{'a', 'b', 'c'};
    EXPECT_EQ(header.account, expectedAccount);
    EXPECT_EQ(header.hashKey, PackHeader::Field{});

    header.setAccount("");
    EXPECT_FALSE(header.extended);
    EXPECT_EQ(header.account, PackHeader::Field{});
    // Without an account both 16-byte fields are left out of the serialised header, not sent as
    // zeros.
    EXPECT_EQ(header.toByteArray().size(), 11u);
}

TEST_F(PackCryptTest, EncryptionNeedsAPrivateKeyOfSixteenBytes) {
    const Bytes message = bytesOf("call");
    // Lengths 0 and 15: the second is one byte short of the limit.
    for (const std::string& key : {std::string(), std::string("fifteen-bytes!!")}) {
        SCOPED_TRACE(key.size());
        setSession(token, key);
        Bytes packet{1, 2, 3};
        EXPECT_FALSE(PackCrypt::EncodeBuffer(packet, message.data(), 4, true));
        Bytes encrypted;
        EXPECT_FALSE(parlo::thrift::Encryption(encrypted, message.data(), 4));
        EXPECT_FALSE(parlo::thrift::Decryption(encrypted, message.data(), 4));
    }
}

TEST_F(PackCryptTest, PlainUncompressedPacketDecodesToItsPayload) {
    const Bytes payload = bytesOf("payload bytes");
    // The declared uncompressed length of 0 does not match the 13 payload bytes, yet decoding
    // succeeds, because that field is not held against a body that is not compressed.
    Bytes packet = plainPacket(payload, false, 0);
    packet.push_back(0xEE);  // bytes past the payload length are not part of it
    Bytes decoded;
    ASSERT_TRUE(PackCrypt::DecodeBuffer(decoded, packet.data(), static_cast<std::uint32_t>(packet.size())));
    EXPECT_EQ(decoded, payload);
}

TEST_F(PackCryptTest, MalformedPacketsAreRefused) {
    const Bytes shortBody = plainPacket(bytesOf("0123456789"), false, 0);
    struct Case {
        const char* name;
        Bytes packet;
    };
    // In turn: a header length of 43 with three bytes behind it, a payload length of 10 with nine
    // bytes left, and an encrypted payload of 1 that would need a 16-byte block but has three
    // bytes.
    const Case cases[] = {
        {"header longer than the packet", Bytes{43, 1, 2, 0}},
        {"payload longer than the body", Bytes(shortBody.begin(), shortBody.end() - 1)},
        {"encrypted body not a whole block", Bytes{11, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 1, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes decoded;
        EXPECT_FALSE(
            PackCrypt::DecodeBuffer(decoded, c.packet.data(), static_cast<std::uint32_t>(c.packet.size())));
    }
}

// The declared length is the peer's: it neither sizes a buffer nor lets a stream grow past it.
TEST_F(PackCryptTest, DeclaredUncompressedLengthNeverSizesTheInflateBuffer) {
    const Bytes message(1000, 'm');
    const Bytes stream = zlibOf(message);

    struct Case {
        const char* name;
        std::uint32_t declared;
        const char* thrown;  // null: refused by a false result
    };
    // Values above the 256 MiB limit give a false result. Those within it are compared with what
    // the stream really inflates to, 1000 bytes, so both 200 MiB and 999 throw.
    const Case cases[] = {
        {"4 GiB", 0xFFFFFFFFu, nullptr},
        {"just above 256 MiB", PackCrypt::maxUncompressedLength + 1, nullptr},
        {"200 MiB for 1000 bytes", 200u * 1024 * 1024, "uncompress data size incorrect."},
        {"less than the stream holds", 999, "uncompress data size incorrect."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes packet = plainPacket(stream, true, c.declared);
        Bytes decoded;
        if (c.thrown == nullptr) {
            EXPECT_FALSE(
                PackCrypt::DecodeBuffer(decoded, packet.data(), static_cast<std::uint32_t>(packet.size())));
            continue;
        }
        try {
            PackCrypt::DecodeBuffer(decoded, packet.data(), static_cast<std::uint32_t>(packet.size()));
            // A normal return would otherwise pass unnoticed, whatever its result.
            ADD_FAILURE() << "no exception";
        } catch (const parlo::exception::NetDataException& e) {
            EXPECT_STREQ(e.what(), c.thrown);
            EXPECT_EQ(e.getCode(), 60100);
        }
    }

    // The same stream with its true length decodes, so the refusals above come from the declared
    // length alone.
    const Bytes exact = plainPacket(stream, true, 1000);
    Bytes decoded;
    ASSERT_TRUE(PackCrypt::DecodeBuffer(decoded, exact.data(), static_cast<std::uint32_t>(exact.size())));
    EXPECT_EQ(decoded, message);
}

TEST_F(PackCryptTest, DamagedStreamFailsToInflate) {
    Bytes stream = zlibOf(Bytes(100, 'x'));
    // Only the stream's content changes; both length fields stay right, so the error is the
    // inflate failure and not the size mismatch.
    stream[stream.size() / 2] ^= 0xFF;
    const Bytes packet = plainPacket(stream, true, 100);
    Bytes decoded;
    try {
        PackCrypt::DecodeBuffer(decoded, packet.data(), static_cast<std::uint32_t>(packet.size()));
        ADD_FAILURE() << "no exception";
    } catch (const parlo::exception::NetDataException& e) {
        EXPECT_STREQ(e.what(), "uncompress data failed.");
    }
}

}  // namespace
