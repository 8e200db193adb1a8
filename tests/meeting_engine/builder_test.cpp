/*
 * Compares the packets of ClientPacketBuilder byte by byte with written-out examples, and tries
 * requests at and just over their size limits. The builder writes into a recording writer, which
 * keeps the bytes of each begin/end section apart, so a test sees both the content and the number
 * of packets. The last test reads back the video format record that the video config packet
 * carries.
 */
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "meeting_engine/meeting_builder.h"
#include "meeting_engine/meeting_protocol.h"
#include "packet_bytes.h"

namespace qelconf::meeting {
namespace {

using meeting_test::Bytes;
using meeting_test::hex;

// Records what reaches the line: the bytes of each begin/end section.
struct RecordingWriter : ClientPacketBuilder::IWriter {
    std::vector<Bytes> sections;
    bool open = false;
    void begin() override {
        EXPECT_FALSE(open);
        open = true;
        // Each begin opens a new section, so the number of sections is the number of packets sent.
        sections.emplace_back();
    }
    void write(const void* data, std::size_t length) override {
        // A write outside a section ends here, before back() is called on a list that may be
        // empty.
        ASSERT_TRUE(open);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sections.back().insert(sections.back().end(), bytes, bytes + length);
    }
    void end() override {
        EXPECT_TRUE(open);
        open = false;
    }
};

TEST(ClientPacketBuilder, BuildsTheGoldenPackets) {
    std::uint8_t record[VIDEO_FORMAT_RECORD_SIZE];
    write_video_format_record({0x48323634, 640, 480, 0x49343230}, record);
    const std::string payload(reinterpret_cast<const char*>(record), sizeof record);
    // A packet is a 16-bit type, a 16-bit body length and the body, all high byte first. A text is
    // a tag, a 16-bit length, the bytes and a zero that the length leaves out. Login: 3 + 5 + (1 +
    // 2 + 3 + 1) = 15, hence 00 0F. An empty text keeps its length and its zero, and -2 is sent as
    // FF FF FF FE.
    struct Case {
        const char* name;
        std::function<bool(ClientPacketBuilder&)> build;
        Bytes expected;
    } cases[] = {
        {"login", [](auto& b) { return b.login(0x0102, "abc"); },
         hex("00 01 00 0F 07 01 02 05 20 18 01 15 11 00 03 'abc' 00")},
        {"room list", [](auto& b) { return b.room_list(3); }, hex("00 11 00 03 07 00 03")},
        {"create", [](auto& b) { return b.create_room(1, "ab", true, "s"); },
         hex("00 12 00 11 07 00 01 21 00 02 'ab' 00 24 00 01 23 00 01 's' 00")},
        {"create, no flag, empty subject", [](auto& b) { return b.create_room(0xFFFF, "r", false, ""); },
         hex("00 12 00 0F 07 FF FF 21 00 01 'r' 00 24 00 00 23 00 00 00")},
        {"delete", [](auto& b) { return b.delete_room(2, 0x01020304); },
         hex("00 13 00 08 07 00 02 22 01 02 03 04")},
        {"enter", [](auto& b) { return b.enter_room(3, 5, 0x000A); },
         hex("00 14 00 0B 07 00 03 22 00 00 00 05 13 00 0A")},
        {"leave", [](auto& b) { return b.enter_room(4, 0, 0x000B); },
         hex("00 14 00 0B 07 00 04 22 00 00 00 00 13 00 0B")},
        {"subject", [](auto& b) { return b.set_subject(4, 5, "x"); },
         hex("00 17 00 0D 07 00 04 22 00 00 00 05 23 00 01 'x' 00")},
        {"flags", [](auto& b) { return b.set_flags(5, 0x000B); }, hex("00 18 00 06 07 00 05 13 00 0B")},
        {"level", [](auto& b) { return b.audio_level(42); }, hex("00 19 00 05 14 00 00 00 2A")},
        {"keep-alive", [](auto& b) { return b.keepalive(); }, hex("00 08 00 00")},
        {"audio", [](auto& b) { return b.audio_data(7, 0x11223344, "PQ", 2); },
         hex("00 21 00 0C 15 00 00 00 07 11 22 33 44 17 'PQ'")},
        {"video key frame", [](auto& b) { return b.video_data(7, 1, true, "V", 1); },
         hex("00 31 00 0C 16 00 00 00 07 00 00 00 01 07 18 'V'")},
        {"video other frame", [](auto& b) { return b.video_data(-2, 2, false, "W", 1); },
         hex("00 31 00 0C 16 FF FF FF FE 00 00 00 02 03 18 'W'")},
        {"video config", [&](auto& b) { return b.video_config(7, record, sizeof record); },
         hex("00 30 00 1A 12 00 00 00 07 20 20 18 01 01 48 32 36 34 00 00 02 80 00 00 01 E0 49 34 32 30")},
    };
    for (const Case& c : cases) {
        RecordingWriter writer;
        ClientPacketBuilder builder(writer);
        ASSERT_TRUE(c.build(builder)) << c.name;
        // One request must arrive as one section; a packet split over two would fail even with the
        // right bytes.
        ASSERT_EQ(writer.sections.size(), 1u) << c.name;
        EXPECT_EQ(writer.sections[0], c.expected) << c.name;
    }
}

TEST(ClientPacketBuilder, RequestThatDoesNotFitBuildsNothing) {
    const std::string fits_create(2044, 's');   // 3 + 6 + 3 + 4 + 2044 = 2060 bytes of body
    const std::string fits_login(388, 'u');     // 3 + 5 + 4 + 388 = 400
    const std::string fits_subject(1998, 't');  // 3 + 5 + 4 + 1998 = 2010
    // Audio adds 10 bytes to its payload, so 65525 fills the body to exactly 65535. Video adds 11
    // and the config 6, so 65525 and 65530 bytes both come to 65536, one too many. A 65536-byte
    // name would show as length 0 in its 16-bit field, so it has to be refused before the length
    // is cut.
    struct Case {
        const char* name;
        std::function<bool(ClientPacketBuilder&)> build;
        bool built;
    } cases[] = {
        {"create at its limit", [&](auto& b) { return b.create_room(1, "ab", false, fits_create); }, true},
        {"create one byte over", [&](auto& b) { return b.create_room(1, "ab", false, fits_create + "s"); },
         false},
        {"create with a 65536-byte name",
         [](auto& b) { return b.create_room(1, std::string(65536, 'n'), 0, ""); }, false},
        {"login at its limit", [&](auto& b) { return b.login(1, fits_login); }, true},
        {"login one byte over", [&](auto& b) { return b.login(1, fits_login + "u"); }, false},
        {"subject at its limit", [&](auto& b) { return b.set_subject(1, 9, fits_subject); }, true},
        {"subject one byte over", [&](auto& b) { return b.set_subject(1, 9, fits_subject + "t"); }, false},
        // The body length is 16 bits: a payload it cannot announce would corrupt the stream.
        {"audio at the body's limit",
         [](auto& b) { return b.audio_data(1, 0, std::string(65525, 'a').data(), 65525); }, true},
        {"audio over it", [](auto& b) { return b.audio_data(1, 0, std::string(65526, 'a').data(), 65526); },
         false},
        {"video over it",
         [](auto& b) { return b.video_data(1, 0, true, std::string(65525, 'v').data(), 65525); }, false},
        {"video config over it",
         [](auto& b) { return b.video_config(1, std::string(65530, 'c').data(), 65530); }, false},
        {"media without bytes", [](auto& b) { return b.audio_data(1, 0, nullptr, 3); }, false},
    };
    for (const Case& c : cases) {
        RecordingWriter writer;
        ClientPacketBuilder builder(writer);
        EXPECT_EQ(c.build(builder), c.built) << c.name;
        // A refused request must not even open a section, or the line would carry the start of a
        // packet that never ends.
        EXPECT_EQ(writer.sections.size(), c.built ? 1u : 0u) << c.name;
        if (c.built) {
            const Bytes& bytes = writer.sections[0];
            // The length field counts what follows the 4-byte header. For the largest create
            // request it is 08 0C, and 8 x 256 + 12 = 2060.
            EXPECT_EQ(bytes.size() - 4, std::size_t(bytes[2] << 8 | bytes[3])) << c.name;
        }
    }
}

TEST(VideoFormatRecord, IsTakenOnlyWithItsMarkerAndFullLength) {
    // One byte longer than a record, so that the call with length 21 below stays inside the array.
    std::uint8_t record[VIDEO_FORMAT_RECORD_SIZE + 1];
    write_video_format_record({0x48323634, 352, 288, 0x49343230}, record);
    video_format_record read{};
    ASSERT_TRUE(read_video_format_record(record, 20, read));
    EXPECT_EQ(read.codec, 0x48323634u);
    EXPECT_EQ(read.width, 352u);
    EXPECT_EQ(read.height, 288u);
    EXPECT_EQ(read.extra, 0x49343230u);
    // Bytes after the record are accepted, while a single missing byte is not.
    EXPECT_TRUE(read_video_format_record(record, 21, read));
    EXPECT_FALSE(read_video_format_record(record, 19, read));
    // The record starts with the marker 20 18 01 01. Changing its last byte is enough to have the
    // record refused, although the length is right.
    record[3] = 0x02;
    EXPECT_FALSE(read_video_format_record(record, 20, read));
}

}  // namespace
}  // namespace qelconf::meeting
