// The AVS stream session on the test's clock: its chunks as a plain reliable line reads them on
// the far side, the feedback loop, refusals and breaks, and two sessions through the impairment
// shim.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "h264_pattern.h"
#include "media_test_support.h"
#include "shim_transfer.h"
#include "peers/udp_shim.h"
#include "sipua/avs_session.h"
#include "sipua/byte_order.h"
#include "sipua/checksums.h"
#include "sipua/ice_paths.h"
#include "sipua/media_sample.h"
#include "temp_folder.h"

namespace sipua {
namespace {

using bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The codec id spells 'AVS' plus a zero byte. The session gives the capture side an H264 format in
// its place, so samples are pushed with id 0x48323634 and never with this one. Payload type 122 is
// also the default of line_datagram.
const codec_record avs_video{0x41565300, 122, "QEL-AVS", 90000, nullptr, 1};
const codec_record pcmu{0x50434D55, 0, "PCMU", 8000, nullptr, 1};

// The queues and statistics one session works on.
struct media_side {
    rtp_send_queue audio_send, video_send;
    rtp_read_queue audio_read, video_read;
    rtp_stat_info info{};
    // The counter is built from info, and members are constructed in declaration order, so info
    // has to stay above it.
    rtp_stat_counter stats{info};
    media_side() {
        // Tests queue whole batches before the first pump, up to 12 frames, so the send queues
        // need room for them.
        audio_send.set_capacity(100);
        video_send.set_capacity(100);
    }
};

// ASSERT_TRUE leaves only this function, which is why it returns void; a refused push marks the
// test failed but the caller runs on.
void push(rtp_send_queue& queue, media_kind kind, const media_format& format, const bytes& data) {
    media_sample* sample = media_sample::create(kind, format, data.data(), uint32_t(data.size()), 0, 0);
    ASSERT_TRUE(queue.push(sample));
    sample->release();
}

// The i / 251 term keeps the pattern from repeating every 256 bytes, so a piece put back at the
// wrong offset shows. With seed 1, byte 0 is 1, while byte 256 is 1 + 7936 + 1, which is 2 modulo
// 256.
bytes frame_of(size_t size, uint8_t seed) {
    bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t(seed + i * 31 + i / 251);
    return out;
}

// Our session on one side, a bare reliable line on the other: what the session writes is read
// back chunk by chunk; feedback goes the other way as the line's control data.
class AvsWriter : public ::testing::Test {
protected:
    AvsWriter() {
        session.set_audio_format(pcmu);
        session.set_video_format(avs_video);
    }
    // One step is one millisecond: both ends write, whatever is due at this instant is delivered,
    // then the clock moves. The millisecond counts passed to chunks and headers are therefore loop
    // counts.
    void step() {
        session.pump();
        far->pump();
        // The bare line gets only datagrams that pass the integrity check here, while the session
        // is handed its datagrams as they come.
        for (const bytes& d : to_far.due(time.now()))
            if (utcp_datagram_intact(d.data(), d.size())) far->input(d.data(), d.size());
        for (const bytes& d : to_session.due(time.now())) session.input(d.data(), d.size());
        time.advance(1ms);
    }
    // The chunks (header, payload) that arrived within `ms` of the test's clock.
    std::vector<std::pair<uint16_t, bytes>> chunks(int ms) {
        for (int i = 0; i < ms; ++i) {
            step();
            for (;;) {
                // The header is kept in the fixture while its payload is still on the way, across
                // steps and across calls. Without have_header the next two payload bytes would be
                // read as a header.
                if (!have_header) {
                    uint8_t head[2];
                    if (far->read(head, 2, 1) == 0) break;
                    header = read_be16(head);
                    have_header = true;
                }
                // The low 12 bits are the payload length and the top four the chunk type: 0x5064
                // is type 5 with 100 bytes.
                bytes payload(header & 0x0FFF);
                // A chunk without payload must skip the read, since a result of 0 means here that
                // the bytes have not arrived yet.
                if (!payload.empty() && far->read(payload.data(), payload.size(), 1) == 0) break;
                have_header = false;
                received.emplace_back(header, payload);
            }
        }
        // The list grows over all calls until a test clears it, so tests compare against an
        // earlier size or look at the last entry.
        return received;
    }
    std::vector<uint16_t> headers(int ms) {
        std::vector<uint16_t> out;
        for (const auto& chunk : chunks(ms)) out.push_back(chunk.first);
        return out;
    }
    void feedback(const bytes& items) { far->set_control(items.data(), items.size()); }

    // The order of these members matters: the transfers are built from the shims and the clock,
    // and the session and the far line from the transfers.
    manual_media_clock time;
    peers::udp_shim to_far{{}};
    peers::udp_shim to_session{{}};
    shim_transfer session_out{to_far, time};
    shim_transfer far_out{to_session, time};
    media_side side;
    avs_session_impl session{session_out, time.clock, side.audio_send, side.video_send,
                             side.audio_read, side.video_read, side.stats};
    // Held by pointer so that a test can put a fresh line in its place when the session resets.
    std::unique_ptr<utcp_line_impl> far = std::make_unique<utcp_line_impl>(far_out, time.clock);
    std::vector<std::pair<uint16_t, bytes>> received;
    bool have_header = false;
    uint16_t header = 0;
};

TEST_F(AvsWriter, ChunkHeadersOfEachTypeAndAFormatChunkFirstAfterEveryReset) {
    media_format captured{};
    format_buffer buffer{&captured, sizeof captured};
    ASSERT_TRUE(side.video_send.get_format(buffer));
    EXPECT_EQ(captured.codec_id, 0x48323634u) << "'AVS\\0' becomes 'H264'";
    EXPECT_EQ(captured.rate_or_width, 640u) << "level 3";
    EXPECT_EQ(captured.channels_or_height, 480u);

    const media_format vga{0x48323634, 640, 480};
    push(side.audio_send, media_kind::audio, {pcmu.codec_id, 8000, 1}, bytes(160, 1));
    push(side.video_send, media_kind::video, vga, frame_of(9000, 1));
    push(side.video_send, media_kind::video, vga, frame_of(4000, 2));
    // One byte more than a 12-bit length can say: 4096 & 0x0FFF would be 0.
    push(side.audio_send, media_kind::audio, {pcmu.codec_id, 8000, 1}, bytes(4096, 3));
    push(side.audio_send, media_kind::audio, {pcmu.codec_id, 8000, 1}, bytes(160, 4));
    // Audio goes out ahead of video although the pushes were mixed, each kind behind its own
    // format chunk (types 1 and 4). The 9000-byte frame becomes a type 7 start with a 4-byte total
    // and 4000 bytes of data, then two type 6 continuations: 4000 + 2500 + 2500. The 4000-byte
    // frame still fits one type 5 chunk.
    EXPECT_EQ(headers(400), (std::vector<uint16_t>{0x1006, 0x2000 | 160, 0x2000 | 160, 0x4008, 0x7000 | 4004,
                                                   0x6000 | 2500, 0x6000 | 2500, 0x5000 | 4000}))
        << "the 4096-byte audio frame is refused";
    EXPECT_EQ(read_be32(received[4].second.data()), 9000u);
    // The codec id 'H264', then width and height as big-endian 16-bit values: 0x0280 is 640 and
    // 0x01E0 is 480.
    EXPECT_EQ(received[3].second, (bytes{0x48, 0x32, 0x36, 0x34, 0x02, 0x80, 0x01, 0xE0}));

    // After a reset (the far line restarts with it) the formats come first again.
    session.reset();
    far = std::make_unique<utcp_line_impl>(far_out, time.clock);
    received.clear();
    // A header left over from the old line would take the first bytes of the new one as its
    // payload.
    have_header = false;
    push(side.video_send, media_kind::video, vga, frame_of(100, 5));
    push(side.audio_send, media_kind::audio, {pcmu.codec_id, 8000, 1}, bytes(160, 6));
    EXPECT_EQ(headers(200), (std::vector<uint16_t>{0x1006, 0x2000 | 160, 0x4008, 0x5000 | 100}));
}

TEST_F(AvsWriter, AFrameOverTheCapIsRefusedAndAFullFarQueueStopsVideoUntilCreditsReturn) {
    const media_format vga{0x48323634, 640, 480};
    // The send queue takes this frame, as push asserts; it is the session that drops it, and the
    // small frame behind it still goes out.
    push(side.video_send, media_kind::video, vga, bytes(3000000, 9));
    push(side.video_send, media_kind::video, vga, frame_of(50, 1));
    // A node under 920 bytes waits 100 ms for more before it goes.
    EXPECT_EQ(headers(300), (std::vector<uint16_t>{0x4008, 0x5000 | 50})) << "3,000,000 bytes are refused";

    // Item 0x91 carries a big-endian 16-bit count, here 31 frames waiting on the far side, which
    // leaves the session no credits.
    feedback({0x91, 0x00, 31});
    chunks(100);
    EXPECT_EQ(session.credits(), 0u);
    const size_t before = received.size();
    push(side.video_send, media_kind::video, vga, frame_of(60, 2));
    chunks(300);
    EXPECT_EQ(received.size(), before) << "no credits, no video";
    feedback({0x91, 0x00, 2});
    // The held frame was kept, not dropped: a reported count of 2 lets it go without a new push.
    EXPECT_EQ(chunks(200).size(), before + 1);
    EXPECT_EQ(received.back().first, 0x5000 | 60);
}

TEST_F(AvsWriter, AWantedSizeOf1280x720TargetsLevelFourAndIsAppliedThreeSecondsAfterTheLastChange) {
    const media_format vga{0x48323634, 640, 480};
    push(side.video_send, media_kind::video, vga, frame_of(50, 1));
    chunks(50);
    // Three items in one control block: 0x91 with 0, 0x92 with 0x0500 by 0x02D0, which is 1280 by
    // 720, and 0x93 with 25.
    const bytes wanted = {0x91, 0, 0, 0x92, 0x05, 0x00, 0x02, 0xD0, 0x93, 0, 25};
    feedback(wanted);
    chunks(100);
    EXPECT_EQ(session.target_level(), 4u);
    EXPECT_EQ(session.level(), 3u) << "the last change (set_video_format) is under 3 s old";
    // The steps so far took 150 ms, so after this jump the format set in the constructor is at
    // least 3150 ms old.
    time.advance(3000ms);
    feedback(wanted);
    chunks(100);
    EXPECT_EQ(session.level(), 4u);
    media_format captured{};
    format_buffer buffer{&captured, sizeof captured};
    ASSERT_TRUE(side.video_send.get_format(buffer));
    EXPECT_EQ(captured.rate_or_width, 1280u);
    EXPECT_EQ(captured.channels_or_height, 720u);
    struct level_case {
        uint64_t pixels;
        uint32_t level;
    };
    // The bounds at 640x480, 1280x720 and 1920x1080 are inclusive: 921600 pixels give level 4, and
    // one pixel less gives level 3. The first entry names its type because the list's element type
    // is deduced from it.
    for (const level_case c : {level_case{57599, 1}, {352 * 288, 2}, {640 * 480, 3}, {1280 * 720 - 1, 3},
                               {1280 * 720, 4}, {1920 * 1080 - 1, 4}, {1920 * 1080, 5}, {6000000, 6}})
        EXPECT_EQ(avs_session_impl::level_of(c.pixels), c.level) << c.pixels;
}

// Two sessions, each the other's peer, through the shim with loss, duplicates and reordering.
class AvsPair : public ::testing::Test {
protected:
    AvsPair() {
        for (avs_session_impl* s : {&a, &b}) {
            s->set_audio_format(pcmu);
            s->set_video_format(avs_video);
        }
    }
    void step() {
        a.pump();
        b.pump();
        for (const bytes& d : to_b.due(time.now())) b.input(d.data(), d.size());
        for (const bytes& d : to_a.due(time.now())) a.input(d.data(), d.size());
        time.advance(1ms);
    }
    // Sends `frames` from a to b; what b's video queue gave within a minute of the test's clock,
    // and the format of the last of them.
    std::vector<bytes> carry(const std::vector<bytes>& frames, const media_format& sent_format,
                             media_format& format) {
        // All frames are queued before the first step, so their number must stay within the send
        // queue's capacity.
        for (const bytes& frame : frames) push(a_side.video_send, media_kind::video, sent_format, frame);
        std::vector<bytes> got;
        // Stops as soon as the expected number arrived; if the minute runs out, the shorter result
        // fails the caller's comparison.
        for (int ms = 0; ms < 60000 && got.size() < frames.size(); ++ms) {
            step();
            while (if_media_sample* sample = b_side.video_read.pop()) {
                // The bytes are copied out before release, after which the sample must not be
                // touched.
                got.emplace_back(sample->data(), sample->data() + sample->size());
                format_buffer buffer{&format, sizeof format};
                sample->get_format(media_kind::video, buffer);
                sample->release();
            }
        }
        return got;
    }
    // A datagram of the line, as its payload type and CRC must be, carrying `chunk` as data 0.
    static bytes line_datagram(const bytes& chunk, uint8_t payload_type = 122) {
        // An RTP-shaped header of 12 bytes with the marker bit set. Bytes 4 to 7, the timestamp's
        // place in RTP, stay zero until the CRC is known.
        bytes p = {0x80, uint8_t(0x80 | payload_type), 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
        // The shift binds tighter than the or: a 5-byte chunk gives 0x40, 0x05.
        p.push_back(uint8_t(0x40 | chunk.size() >> 8));
        p.push_back(uint8_t(chunk.size()));
        p.insert(p.end(), chunk.begin(), chunk.end());
        // The CRC runs over the whole datagram with its own field still zero, then is stored low
        // byte first. Writing it earlier would change the sum.
        const uint32_t crc = crc32_compute(p.data(), p.size());
        for (int i = 0; i < 4; ++i) p[4 + i] = uint8_t(crc >> (8 * i));
        return p;
    }

    manual_media_clock time;
    peers::udp_shim to_b{{8, 3, 3, 10, 11}};
    peers::udp_shim to_a{{8, 3, 3, 10, 12}};
    shim_transfer a_out{to_b, time};
    shim_transfer b_out{to_a, time};
    media_side a_side, b_side;
    avs_session_impl a{a_out, time.clock, a_side.audio_send, a_side.video_send, a_side.audio_read,
                       a_side.video_read, a_side.stats};
    avs_session_impl b{b_out, time.clock, b_side.audio_send, b_side.video_send, b_side.audio_read,
                       b_side.video_read, b_side.stats};
};

TEST_F(AvsPair, FramesOfEverySizeArriveByteIdenticalWithTheirFormats) {
    const media_format vga{0x48323634, 640, 480};
    std::vector<bytes> sent;
    // The sizes sit on both sides of 4000, the largest frame sent as one chunk; 4001 already needs
    // a start and a continuation. The seeds, the sizes modulo 256, all differ, so swapped frames
    // would show.
    for (size_t size : {10u, 3999u, 4000u, 4001u, 9000u, 25000u, 120000u, 700u})
        sent.push_back(frame_of(size, uint8_t(size)));
    push(a_side.audio_send, media_kind::audio, {pcmu.codec_id, 8000, 1}, bytes(160, 0x55));
    media_format format{};
    EXPECT_EQ(carry(sent, vga, format), sent);
    EXPECT_EQ(format.codec_id, 0x48323634u);
    EXPECT_EQ(format.rate_or_width, 640u);
    if_media_sample* audio = b_side.audio_read.pop();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->size(), 160u);
    audio->release();
    // Shows that the run really had losses to recover from; without any, the comparison above
    // would prove little.
    EXPECT_GT(to_b.lost(), 0u);
}

TEST_F(AvsPair, EncodedH264AccessUnitsArriveByteIdenticalThroughTheShim) {
    const TempFolder folder;
    const std::vector<bytes> units = encoded_pattern(folder.path(), "1280x720", 12);
    // Checked first, because an encoder that gave nothing would make the comparison below hold for
    // two empty lists.
    ASSERT_EQ(units.size(), 12u);
    media_format format{};
    EXPECT_EQ(carry(units, {0x48323634, 1280, 720}, format), units);
    EXPECT_EQ(format.rate_or_width, 1280u);
    EXPECT_EQ(format.channels_or_height, 720u);
    EXPECT_GT(to_b.lost() + to_a.lost(), 0u) << "the shim lost packets on the way";
}

TEST_F(AvsPair, AContinuationWithoutItsStartBreaksTheStreamUntilReset) {
    // Type 6 with a length of 3, handed straight to b without passing the shim.
    const bytes continuation = {0x60, 0x03, 1, 2, 3};
    const bytes datagram = line_datagram(continuation);
    b.input(datagram.data(), datagram.size());
    EXPECT_EQ(b.error(), -2);
    const bytes huge_start = {0x70, 0x05, 0x00, 0x2D, 0xC6, 0xC1, 7};  // 3,000,001 bytes announced
    // The reset clears the error and restarts the line, so another datagram numbered 0 is taken as
    // the first again.
    b.reset();
    EXPECT_EQ(b.error(), 0);
    const bytes second = line_datagram(huge_start);
    b.input(second.data(), second.size());
    EXPECT_EQ(b.error(), -2) << "a start over 2,000,000 bytes";
    // The chunk itself is well formed, a whole frame of one byte; only the payload type differs
    // from the session's 122.
    const bytes wrong_type = line_datagram({0x50, 0x01, 1}, 121);
    b.reset();
    b.input(wrong_type.data(), wrong_type.size());
    EXPECT_EQ(b_side.video_read.length(), 0u) << "payload type 121 is dropped";

    // After the reset the session carries frames again (both sides restart their lines).
    a.reset();
    const media_format vga{0x48323634, 640, 480};
    push(a_side.video_send, media_kind::video, vga, frame_of(5000, 3));
    if_media_sample* got = nullptr;
    for (int ms = 0; ms < 20000 && !got; ++ms) {
        step();
        got = b_side.video_read.pop();
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->size(), 5000u);
    got->release();
}

}  // namespace
}  // namespace sipua
