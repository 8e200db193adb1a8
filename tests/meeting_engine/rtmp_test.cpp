/*
 * Tests the RTMP layer from its pure parts up to live streams: URL parsing, chunk reassembly and
 * AMF0 run on bytes in memory, while playing and publishing run over loopback sockets. Hostile or
 * exactly counted input comes from a scripted peer whose bytes are built apart from the engine's
 * own writer, so both sides can't share one mistake. Real behaviour is checked against nginx, with
 * ffmpeg as the publisher and ffprobe as the reader. Network results arrive on other threads or
 * processes, so these tests poll with a deadline before they look at state.
 */
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "meeting_engine/h264_encoder.h"
#include "meeting_engine/rtmp_amf0.h"
#include "meeting_engine/rtmp_chunk.h"
#include "meeting_engine/rtmp_streams.h"
#include "meeting_engine/rtmp_url.h"
#include "meeting_engine/trace.h"
#include "peers/nginx_peer.h"
#include "peers/run_tool.h"
#include "rtmp_test_peer.h"
#include "wait_until.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;
using test::bytes;

// Each row gives a text and what must come out of it. A port that can't be used changes more than
// the port: with 99999 it falls back to 1935 and the path stays in one piece as "live/a" with no
// stream, whereas an empty port also gives 1935 but still splits the path.
TEST(RtmpUrl, SplitsHostApplicationStreamAndPort) {
    const struct {
        const char* text;
        bool parsed;
        const char* host;
        const char* application;
        bool has_stream;
        const char* stream;
        unsigned port;
    } cases[] = {
        {"rtmp://media.example/live/room1", true, "media.example", "live", true, "room1", 1935},
        {"RTMP://10.0.0.5:8935/live", true, "10.0.0.5", "live", false, "", 8935},
        {"rtmp://10.0.0.5:8935/live/", true, "10.0.0.5", "live", false, "", 8935},
        {"rtmp://host:99999/live/a", true, "host", "live/a", false, "", 1935},  // port too large: uncut
        {"rtmp://host:/live/a", true, "host", "live", true, "a", 1935},
        {"http://media.example/live/room1", false, "", "", false, "", 1935},
        {"rtmp://abcd", false, "", "", false, "", 1935},  // fewer than 5 characters behind "://"
        {"rtmp://hostonly", false, "", "", false, "", 1935},
        {"mp://host/live/a", false, "", "", false, "", 1935},
        {" rtmp://host/live/a", true, "host", "live", true, "a", 1935},
        {"\x01rtmp://host/live/a", false, "", "", false, "", 1935},
        {"\xC3rtmp://host/live/a", false, "", "", false, "", 1935},
        {"rtmp://host/live/ a", true, "host", "live", false, "", 1935},
    };
    for (const auto& c : cases) {
        rtmp_url url;
        EXPECT_EQ(parse_rtmp_url(c.text, &url), c.parsed) << c.text;
        if (!c.parsed) {
            // A refused URL must leave has_host unset; the other fields are not looked at, so the
            // row's remaining columns are just fillers.
            EXPECT_FALSE(url.has_host) << c.text;
            continue;
        }
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.application, c.application) << c.text;
        EXPECT_EQ(url.has_stream, c.has_stream) << c.text;
        EXPECT_EQ(url.stream, c.stream) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
    }
    EXPECT_FALSE(parse_rtmp_url(nullptr, nullptr));
}

// The big-endian bytes of a chunk header of type 0 on chunk stream 3.
bytes header(std::uint32_t length, int type, std::uint32_t timestamp = 0) {
    // The leading 3 holds both the header type (top two bits, 0) and the chunk stream id (low six
    // bits). Timestamp and length take three bytes each, so a length of 300 is written 0, 1, 44.
    // The last four bytes are the message stream id, 0.
    return {3,
            static_cast<std::uint8_t>(timestamp >> 16),
            static_cast<std::uint8_t>(timestamp >> 8),
            static_cast<std::uint8_t>(timestamp),
            static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(type),
            0,
            0,
            0,
            0};
}

// A whole protocol message of type 1: a four-byte payload behind its header. The size is written
// unchecked, so tests can send values the reader must refuse.
bytes set_chunk_size(std::uint32_t size) {
    bytes out = header(4, 1);
    out.insert(out.end(), {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                           static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
    return out;
}

// Covers the reader's two duties: a valid stream gives back the payload however finely it is cut,
// and a broken one is refused for good. Each broken input gets a reader of its own, because a
// failure would hide what the next input does.
TEST(RtmpChunks, ReassemblesMessagesAndRefusesWhatBreaksTheStream) {
    std::vector<bytes> payloads;
    rtmp_chunk_reader reader([&](const rtmp_message& m) {
        // Copies the bytes out, so the comparison below doesn't depend on how long the reader
        // keeps its buffer.
        payloads.emplace_back(m.payload, m.payload + m.length);
        return true;
    });
    // 1000 bytes with an extended timestamp, chunked by the writer at 128, fed a byte at a time.
    bytes payload(1000);
    // The pattern repeats after 256 bytes, not after 128, so neighbouring chunks differ (byte 0 is
    // 0, byte 128 is 128) and a swapped or repeated chunk shows in the comparison.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
    rtmp_chunk_writer writer;
    // 0x01234567 doesn't fit the header's three timestamp bytes, which forces the extended form.
    // The payload makes eight chunks: seven of 128 bytes and one of 104.
    const bytes stream = writer.write(6, {9, 1, 0x01234567, payload.data(), payload.size()});
    for (std::uint8_t b : stream) ASSERT_TRUE(reader.feed(&b, 1));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0], payload);

    // The largest size still accepted, sent to a reader that has already finished a message. The
    // first broken case is one above it.
    const bytes largest = set_chunk_size(65536);
    EXPECT_TRUE(reader.feed(largest.data(), largest.size()));

    // 0x44 is binary 01 000100: type 1 in the top two bits, chunk stream 4 below. A type 1 header
    // has seven more bytes, hence the resize to 8, so the refusal can't be put down to a header
    // cut short.
    bytes unknown_continuation = {0x44};  // type 1 on chunk stream 4, never begun
    unknown_continuation.resize(8, 0);
    bytes many_streams;
    // Ids 2 to 71. From 64 on an id no longer fits six bits, so the first byte is 0 and a second
    // holds id - 64: 71 is sent as 0, 7.
    for (int id = 2; id < 2 + 70; ++id) {
        bytes h = header(1, 8);
        h[0] = static_cast<std::uint8_t>(id < 64 ? id : 0);
        if (id >= 64) h.insert(h.begin() + 1, static_cast<std::uint8_t>(id - 64));
        // The single payload byte the header announced. Every message is therefore complete, and
        // what is wrong with the stream is the number of chunk streams.
        h.push_back(0);
        many_streams.insert(many_streams.end(), h.begin(), h.end());
    }
    const struct {
        const char* name;
        bytes data;
    } broken[] = {
        {"chunk size above 65536", set_chunk_size(65537)},
        {"chunk size 0", set_chunk_size(0)},
        {"message above 4 MiB", header(4 * 1024 * 1024 + 1, 8)},
        {"continuation of an unknown stream", unknown_continuation},
        {"seventy chunk streams", many_streams},
        {"short set chunk size",
         [] {
             // Announces and carries two bytes where a chunk size needs four; the message itself
             // is complete.
             bytes b = header(2, 1);
             b.insert(b.end(), {0, 1});
             return b;
         }()},
        {"a new message over an unfinished one",
         [] {
             // 128 of the 300 bytes arrive, leaving 172 owed, and then a full header starts
             // another message on the same chunk stream.
             bytes b = header(300, 8);
             b.resize(b.size() + 128, 1);
             const bytes again = header(300, 8);
             b.insert(b.end(), again.begin(), again.end());
             b.resize(b.size() + 128, 2);
             return b;
         }()},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        rtmp_chunk_reader fresh([](const rtmp_message&) { return true; });
        EXPECT_FALSE(fresh.feed(c.data.data(), c.data.size()));
        EXPECT_TRUE(fresh.failed());
        // Failure is permanent: even one harmless-looking byte is refused afterwards.
        const std::uint8_t more = 0;
        EXPECT_FALSE(fresh.feed(&more, 1));
    }
}

// First a round trip through the engine's own writer, then hand-written bytes for the form the
// writer isn't used for here, then values that must be refused.
TEST(RtmpAmf0, ReadsWhatFitsAndRefusesLengthsPastTheData) {
    amf0_writer writer;
    writer.string("onStatus");
    writer.number(0);
    writer.null();
    writer.object_begin();
    writer.property("level");
    writer.string("status");
    writer.property("nested");
    writer.object_begin();
    writer.property("n");
    writer.number(1);
    writer.object_end();
    writer.property("code");
    writer.string("NetStream.Play.Start");
    writer.object_end();
    const bytes& good = writer.bytes();
    amf0_reader reader(good.data(), good.size());
    std::string name, code;
    double number = -1;
    ASSERT_TRUE(reader.read_string(&name));
    ASSERT_TRUE(reader.read_number(&number));
    ASSERT_TRUE(reader.skip());
    // The wanted property comes last, behind a string and a nested object, so the lookup has to
    // step over both. The at_end check below shows that it also consumes the object's end and
    // leaves the reader behind it.
    ASSERT_TRUE(reader.read_object("code", &code));
    EXPECT_EQ(name, "onStatus");
    EXPECT_EQ(code, "NetStream.Play.Start");
    EXPECT_TRUE(reader.at_end());

    // A status sent as an ECMA array: its count, then properties as an object's.
    const bytes array = {0x08, 0, 0, 0, 1, 0, 4, 'c', 'o', 'd', 'e', 0x02, 0, 2, 'o', 'k', 0, 0, 0x09};
    amf0_reader array_reader(array.data(), array.size());
    ASSERT_TRUE(array_reader.read_object("code", &code));
    EXPECT_EQ(code, "ok");
    EXPECT_TRUE(array_reader.at_end());

    // Each round opens an object and names its property "a", whose value is the object of the next
    // round: 40 levels in 160 bytes.
    bytes deep;
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x03, 0x00, 0x01, 'a'});
    const struct {
        const char* name;
        bytes data;
    } bad[] = {
        {"string longer than the data", {0x02, 0x00, 0x10, 'a', 'b'}},
        {"long string longer than the data", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"strict array count past the data", {0x0A, 0x7F, 0xFF, 0xFF, 0xFF, 0x05}},
        {"number cut short", {0x00, 0x40, 0x09}},
        {"object without its end", {0x03, 0x00, 0x01, 'k', 0x05}},
        {"property name past the data", {0x03, 0x00, 0x30, 'k'}},
        {"unknown marker", {0x11}},
        {"nesting deeper than 16", deep},
    };
    for (const auto& c : bad) {
        // Skipping must walk through the whole value, so it meets the same length and nesting
        // checks as reading would.
        amf0_reader r(c.data.data(), c.data.size());
        EXPECT_FALSE(r.skip()) << c.name;
    }
}

// A video tag body: key or inter frame of AVC with one NAL unit of `size` bytes.
bytes video_tag(bool key, std::uint8_t marker, std::size_t size = 20) {
    // 0x17 and 0x27 pair the frame kind (1 key, 2 inter) with codec 7, AVC. Then come packet type
    // 1 for NAL units, three bytes of composition time and a four-byte unit length. Just the
    // lowest length byte is filled in, so `size` must stay below 256.
    bytes body = {
        static_cast<std::uint8_t>(key ? 0x17 : 0x27), 1, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(size)};
    // The unit is nothing but the marker repeated, which lets a test tell which picture it got
    // back.
    body.resize(9 + size, marker);
    return body;
}

// Faults are placed both during the command exchange and after playing has started; in each case
// the stream must reach state 0 by itself.
TEST(RtmpStream, APeerBreakingTheProtocolEndsTheStreamCleanly) {
    const bytes answers = test::play_answers();
    // Puts the fault behind a complete, valid set of answers, so the client is already playing
    // when it meets it.
    auto with = [&](bytes tail) {
        bytes out = answers;
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    bytes bad_result;
    test::amf_string(bad_result, "_result");
    // The number marker and one byte of the eight that should follow.
    bad_result.insert(bad_result.end(), {0x00, 0x3F});  // a number cut short
    bytes refused;
    test::amf_string(refused, "_error");
    test::amf_number(refused, std::numeric_limits<double>::quiet_NaN());
    const struct {
        const char* name;
        bytes script;
    } cases[] = {
        {"oversized chunk size", with(set_chunk_size(1 << 20))},
        {"message length past the cap", with(header(0x7FFFFF, 9))},
        {"bad AMF0 answer", test::chunked(3, 20, 0, 0, bad_result)},
        {"refusal of no number", test::chunked(3, 20, 0, 0, refused)},
        {"video tag shorter than its header", with(test::chunked(6, 9, 1, 0, {0x17, 0x01}))},
        {"continuation of a chunk stream never begun", with({0x47, 0, 0, 0, 0, 0, 1, 9})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With `hold` set the peer keeps the connection open after its script. State 0 then has to
        // come from the client's own refusal, not from the peer hanging up.
        test::scripted_rtmp_peer peer(c.script, true);
        auto stream = create_rtmp_stream(peer.url().c_str());
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(test::wait_until([&] { return stream->state() == 0; }));
    }
}

// Nobody pops while the script plays, so the queues fill to their limits; what is left afterwards
// shows which samples were dropped.
TEST(RtmpStream, KeepsNineWaitingPicturesBeforeAKeyFrameAndThirteenSoundFrames) {
    bytes script = test::play_answers();
    auto add = [&](int type, std::uint32_t timestamp, const bytes& body) {
        const bytes c = test::chunked(6, type, 1, timestamp, body);
        script.insert(script.end(), c.begin(), c.end());
    };
    add(9, 0, {0x17, 0, 0, 0, 0, 1, 0x42, 0, 0x1E, 0xFF});  // a (short) AVC configuration
    add(8, 0, {0xAF, 0, 0x12, 0x10});                       // AAC-LC 44.1 kHz stereo
    // Twelve inter pictures at 40 ms steps, three more than may wait. The key picture follows at
    // 520, the next step.
    for (int i = 1; i <= 12; ++i)
        add(9, static_cast<std::uint32_t>(40 * i), video_tag(false, static_cast<std::uint8_t>(i)));
    add(9, 520, video_tag(true, 0xEE));
    for (int i = 1; i <= 17; ++i)
        add(8, static_cast<std::uint32_t>(23 * i), {0xAF, 1, static_cast<std::uint8_t>(i)});
    test::scripted_rtmp_peer peer(script);
    auto stream = create_rtmp_stream(peer.url().c_str());
    ASSERT_NE(stream, nullptr);
    // This peer closes its sending side after the script, so state 0 marks the point where no more
    // samples can arrive. Configurations and queued samples stay readable after the end.
    ASSERT_TRUE(test::wait_until([&] { return stream->state() == 0; }));

    // A null buffer of size 0 asks for the length: the ten-byte tag body less its five header
    // bytes is 5.
    EXPECT_EQ(stream->get_config(1, nullptr, 0), 5);
    std::uint8_t config[8] = {};
    // A buffer one byte too small yields 0 and no partial copy is reported.
    EXPECT_EQ(stream->get_config(1, config, 4), 0);
    EXPECT_EQ(stream->get_config(1, config, 8), 5);
    EXPECT_EQ(config[1], 0x42);
    EXPECT_EQ(stream->get_config(0, nullptr, 0), 2);
    EXPECT_EQ(stream->get_config(2, nullptr, 0), 0);

    std::vector<int> pictures;
    while (if_media_sample* sample = stream->pop(1)) {
        EXPECT_EQ(sample->fourcc(), fourcc_h264);
        // Bytes 0 to 3 stand in front of the unit, so byte 4 is its first one, the marker.
        pictures.push_back(sample->data()[4]);
        if (sample->is_key_frame()) {
            EXPECT_EQ(sample->timestamp(), 520u);
        }
        // Every popped sample is the caller's to release.
        sample->release();
    }
    // Inter pictures 10 to 12 are gone, while the key picture is kept although nine were already
    // waiting.
    EXPECT_EQ(pictures, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE}));
    std::vector<int> sounds;
    while (if_media_sample* sample = stream->pop(0)) {
        sounds.push_back(sample->data()[0]);
        sample->release();
    }
    // Sound drops from the other end: of 17 frames the four oldest go and the newest 13 stay.
    EXPECT_EQ(sounds, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(stream->wait(0, 10), 0);
    EXPECT_EQ(create_rtmp_stream("rtmp://127.0.0.1/app"), nullptr);  // no stream name
}

TEST(RtmpStream, PlaysWhatFfmpegPublishesToNginx) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    const std::string url = nginx.rtmp_url("pattern");
    const std::string log = nginx.scratch_folder() + "/ffmpeg.log";
    // "-re" makes ffmpeg send at playing speed, so its 20 seconds of material last long enough for
    // the retries below; "-g 25" gives a key picture each second.
    const pid_t ffmpeg =
        peers::start_tool({"ffmpeg",  "-v",        "error", "-re",
                           "-f",      "lavfi",     "-i",    "testsrc2=size=640x360:rate=25",
                           "-f",      "lavfi",     "-i",    "sine=frequency=1000:sample_rate=44100",
                           "-ac",     "2",         "-c:v",  "libx264",
                           "-preset", "ultrafast", "-g",    "25",
                           "-c:a",    "aac",       "-t",    "20",
                           "-f",      "flv",       url},
                          log);
    ASSERT_GT(ffmpeg, 0);
    // The stream exists once ffmpeg has published: play until pictures come.
    std::unique_ptr<rtmp_stream> stream;
    const bool playing = test::wait_until(
        [&] {
            // Every try replaces the stream, since one that asked too early may have ended. A try
            // is given up as soon as its state is 0, or after 2 seconds, and the outer wait then
            // starts another, up to 15 seconds in all.
            stream = create_rtmp_stream(url.c_str());
            return test::wait_until(
                       [&] { return stream->get_config(1, nullptr, 0) > 0 || stream->state() == 0; }, 2s) &&
                   stream->get_config(1, nullptr, 0) > 0;
        },
        15s);
    ASSERT_TRUE(playing);
    EXPECT_EQ(stream->wait(1, 5000), 1);
    EXPECT_EQ(stream->wait(0, 5000), 1);
    std::uint8_t audio[8] = {};
    ASSERT_GE(stream->get_config(0, audio, sizeof audio), 2);
    // The configuration packs five bits of object type, four of rate index and four of channels.
    // For 0x12 0x10: 0x12 >> 3 is 2, (2 << 1 | 0) is 4, and 0x10 >> 3 is 2.
    EXPECT_EQ(audio[0] >> 3, 2);                        // AAC-LC
    EXPECT_EQ((audio[0] & 7) << 1 | audio[1] >> 7, 4);  // 44100 Hz
    EXPECT_EQ((audio[1] >> 3) & 0x0F, 2);               // stereo
    std::uint8_t video[252] = {};
    const int length = stream->get_config(1, video, sizeof video);
    ASSERT_GT(length, 6);
    EXPECT_EQ(video[0], 1);  // configuration version
    if_media_sample* picture = stream->pop(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->fourcc(), fourcc_h264);
    picture->release();
    stream.reset();
    kill(ffmpeg, SIGTERM);
    waitpid(ffmpeg, nullptr, 0);
}

// Our publisher on nginx, read back by ffprobe while it publishes.
TEST(RtmpPublish, PublishesH264ThatFfprobeReads) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    const std::string base = "rtmp://127.0.0.1:" + std::to_string(nginx.rtmp_port()) + "/hls";
    // These are refused at creation, before a connection is tried: a wrong scheme, a stream name
    // with a leading space and an empty application.
    EXPECT_EQ(create_rtmp_publish("http://127.0.0.1/hls", "share"), nullptr);
    EXPECT_EQ(create_rtmp_publish(base.c_str(), " share"), nullptr);
    EXPECT_EQ(create_rtmp_publish("rtmp://127.0.0.1:1935/", "share"), nullptr);  // no application
    auto publisher = create_rtmp_publish(base.c_str(), "share");
    ASSERT_NE(publisher, nullptr);
    EXPECT_EQ(publisher->send_video(nullptr, 100, 0, 0, 1), -1);  // not publishing yet
    std::atomic<bool> keep_going{true};
    ASSERT_EQ(publisher->connect(&keep_going), 0);
    // A second connect on a live publisher is told apart from success (0) and failure (-1).
    EXPECT_EQ(publisher->connect(&keep_going), 1);
    const rtmp_metadata metadata{0, 0, 0, 500, 25, 640, 360};
    ASSERT_EQ(publisher->send_metadata(&metadata), 0);

    auto* encoder = new h264_encoder;
    video_encoder_params params;
    params.width = 640;
    params.height = 360;
    // A key picture every 25 frames, one second at this rate, so a reader that joins late soon
    // finds a place to start.
    params.idr_period = 25;
    ASSERT_TRUE(encoder->open(&params));
    // I420 takes 640 * 360 luma bytes plus two quarter-size chroma planes, 345600 in all. The loop
    // rewrites luma alone, so chroma stays at the neutral 128.
    std::vector<std::uint8_t> picture(640 * 360 * 3 / 2, 128);
    const std::string out = nginx.scratch_folder() + "/probe.txt";
    const pid_t probe = peers::start_tool(
        {"ffprobe", "-v", "error", "-analyzeduration", "2000000", "-show_entries",
         "stream=codec_name,width,height,r_frame_rate", "-of", "default=nw=1", nginx.rtmp_url("share")},
        out);
    ASSERT_GT(probe, 0);
    int status = 0;
    bool probed = false;
    // At 40 ms a frame this is at least 20 seconds of publishing; it stops early once ffprobe has
    // its answer.
    for (int frame = 0; frame < 25 * 20 && !probed; ++frame) {
        // A ramp that moves four levels per frame: column 0 is 0 in frame 0 and 4 in frame 1. The
        // changing picture gives the encoder real work.
        for (std::size_t i = 0; i < 640 * 360; ++i)
            picture[i] = static_cast<std::uint8_t>((i % 640 + frame * 4) & 0xFF);
        const i420_planes planes{picture.data(), picture.data() + 640 * 360,
                                 picture.data() + 640 * 360 * 5 / 4};
        ASSERT_TRUE(encoder->encode(frame * 40, &planes, frame == 0));
        video_encoder_output coded{};
        // One encode call may yield no picture or several, so the output is drained before the
        // next frame goes in.
        while (encoder->output(&coded)) {
            ASSERT_EQ(publisher->send_video(coded.data, static_cast<unsigned>(coded.bytes), coded.pts,
                                            coded.dts, 1),
                      0);
        }
        std::this_thread::sleep_for(40ms);
        // WNOHANG returns 0 while ffprobe still runs, so publishing goes on; its pid comes back
        // once, when it has exited and is reaped.
        probed = waitpid(probe, &status, WNOHANG) == probe;
    }
    encoder->release();
    ASSERT_TRUE(probed);
    std::ifstream in(out);
    const std::string report{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(report.find("codec_name=h264"), std::string::npos) << report;
    EXPECT_NE(report.find("width=640"), std::string::npos) << report;
    EXPECT_NE(report.find("height=360"), std::string::npos) << report;
    EXPECT_NE(report.find("r_frame_rate=25/1"), std::string::npos) << report;

    // A run of length-prefixed units whose last length overruns: the units before it go, the
    // rest is traced with its length.
    std::vector<std::string> traces;
    set_trace_sink(
        [](void* to, const char* text) { static_cast<std::vector<std::string>*>(to)->push_back(text); },
        &traces);
    // The first unit takes six bytes: length 2 and its data. The second claims 9 bytes but has 2,
    // so reading stops at its length field with 12 - 6 = 6 bytes left, the number in the trace.
    const std::uint8_t run[] = {0, 0, 0, 2, 0x41, 0x9A, 0, 0, 0, 9, 0x41, 0x9A};
    EXPECT_EQ(publisher->send_video(run, sizeof run, 2000, 2000, 0), 0);
    // The sink holds a pointer to the local `traces`, so it must be taken out before that vector
    // goes.
    set_trace_sink(nullptr, nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{"rtmp_publish.send_video() ptr!=end end-ptr=6\n"});
}

TEST(RtmpPublish, AClosedPortOrAClosedSocketFailsTheConnect) {
    const std::uint16_t closed = test::closed_port();
    std::atomic<bool> keep_going{true};
    auto refused =
        create_rtmp_publish(("rtmp://127.0.0.1:" + std::to_string(closed) + "/hls").c_str(), "share");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->connect(&keep_going), -1);
    EXPECT_EQ(refused->connect(&keep_going), -1);  // unusable from then on

    // A server that accepts and never answers: close_socket from another thread ends the connect.
    test::scripted_rtmp_peer silent(bytes{}, true);
    // Cuts the stream name off the peer's URL, because a publisher takes the name separately.
    auto waiting = create_rtmp_publish(silent.url().substr(0, silent.url().rfind('/')).c_str(), "share");
    ASSERT_NE(waiting, nullptr);
    std::atomic<bool> connect_ended{false};
    std::thread closer([&] {
        // Once the peer took the handshake, the connect waits for the peer's answer.
        EXPECT_TRUE(test::wait_until([&] { return silent.handshaken(); }, 20s)) << "no handshake came";
        waiting->close_socket();
        // If closing the socket doesn't end the connect, the peer hangs up instead, so the test
        // fails with a message rather than blocking in connect forever.
        if (!test::wait_until([&] { return connect_ended.load(); }, 20s)) {
            ADD_FAILURE() << "the closed socket did not end the waiting connect";
            silent.hang_up();
        }
    });
    EXPECT_EQ(waiting->connect(&keep_going), -1);
    // Set before the join: the closer thread waits for this flag and would otherwise run into its
    // 20-second limit and report a failure.
    connect_ended = true;
    closer.join();
}

}  // namespace
}  // namespace qelconf
