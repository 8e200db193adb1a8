// Times 60 s of a session's media, 20-ms Opus frames of a speech-like signal and 640 x 480 H.264
// at 15 pictures a second, from one session through the local service's meeting server to the
// other session's speaker players (audio pulled as the audio manager pulls, pictures decoded as
// the renderer asks for them), against the bare encode and decode of the same frames. Both sides
// must decode the same samples and pictures. Prints each side's time and, last, the ratio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "meeting_engine/avcodec_factory.h"
#include "meeting_engine/meeting_protocol.h"
#include "one_cpu.h"
#include "peers/loopback/meeting_server.h"
#include "video_conf_impl.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace qelconf;

constexpr int audio_frames = 3000;  // 60 s of 20 ms
constexpr int frame_samples = 960;  // 20 ms at 48 kHz
constexpr int width = 640, height = 480;
constexpr int rounds = 3;  // the median of these is taken for each side

// What both sides must agree on: every decoded sample and every decoded picture's luma, hashed.
struct digest {
    std::uint64_t audio = 1469598103934665603ull, video = 1469598103934665603ull;
    long samples = 0, pictures = 0;
    void add_samples(const std::int16_t* s, long n) {
        for (long i = 0; i < n; ++i) audio = (audio ^ std::uint16_t(s[i])) * 1099511628211ull;
        samples += n;
    }
    void add_picture(const std::uint8_t* y, std::uint32_t stride) {
        for (int row = 0; row < height; row += 8)
            for (int col = 0; col < width; col += 8)
                video = (video ^ y[row * stride + col]) * 1099511628211ull;
        ++pictures;
    }
    bool operator==(const digest&) const = default;
};

std::vector<std::int16_t> speech(int frame) {
    std::vector<std::int16_t> out(frame_samples);
    for (int i = 0; i < frame_samples; ++i) {
        const double t = double(frame * frame_samples + i) / 48000;
        const double v = 0.3 * std::sin(2 * M_PI * 300 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 4 * t)) +
                         0.2 * std::sin(2 * M_PI * 700 * t) + 0.1 * std::sin(2 * M_PI * 1100 * t);
        out[std::size_t(i)] = std::int16_t(v * 32767);
    }
    return out;
}

void picture(int frame, std::vector<std::uint8_t>& out) {
    out.resize(std::size_t(width) * height * 3 / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[std::size_t(y) * width + x] = std::uint8_t((x + y + 4 * frame) & 0xFF);
    std::fill(out.begin() + width * height, out.end(), std::uint8_t(128 + (frame & 15)));
}

// The encoders as the stream sender makes them.
struct encoders {
    encoders() {
        audio_codec_params a;
        a.channels = 1;
        a.sample_rate = 48000;
        opus->open(&a);
        video_encoder_params v;
        v.width = width;
        v.height = height;
        v.annexb = 1;
        v.idr_period = 50;
        h264->open(&v);
    }
    ~encoders() {
        opus->release();
        h264->release();
    }
    if_audio_encoder* opus = avcodec_factory()->new_audio_encoder(fourcc_opus);
    if_video_encoder* h264 = avcodec_factory()->new_video_encoder(fourcc_h264);
};

// Encodes the whole minute, handing every packet to `audio` and every picture to `video`.
template <class Audio, class Video>
void encode_minute(Audio audio, Video video) {
    encoders e;
    std::vector<std::uint8_t> frame;
    int pictures = 0;
    for (int i = 0; i < audio_frames; ++i) {
        const std::vector<std::int16_t> pcm = speech(i);
        e.opus->push(pcm.data(), frame_samples);
        while (const audio_encoder_output* packet = e.opus->encode())
            audio(packet->data, packet->bytes, i * 20);
        if (i * 15 / 50 < pictures) continue;
        picture(pictures, frame);
        std::uint8_t* y = frame.data();
        const i420_planes planes{y, y + width * height, y + width * height + width * height / 4};
        video_encoder_output out{};
        if (e.h264->encode(pictures * 66, &planes, pictures == 0) && e.h264->output(&out))
            video(out.data, out.bytes, std::uint32_t(pictures * 66), out.key_frame != 0);
        ++pictures;
    }
}

digest bare() {
    digest d;
    if_audio_decoder* opus = avcodec_factory()->new_audio_decoder(fourcc_opus);
    audio_codec_params a;
    a.channels = 1;
    a.sample_rate = 48000;
    opus->open(&a);
    if_video_decoder* h264 = avcodec_factory()->new_video_decoder(fourcc_h264);
    h264->open(width, height);
    encode_minute(
        [&](const std::uint8_t* data, int bytes, int) {
            if (const audio_decoder_output* pcm = opus->decode(data, bytes))
                d.add_samples(pcm->pcm, pcm->samples);
        },
        [&](const std::uint8_t* data, int bytes, std::uint32_t timestamp, bool) {
            decoded_picture p{};
            if (h264->decode(data, bytes, timestamp) && h264->picture(&p))
                d.add_picture(p.y, std::uint32_t(p.y_stride));
        });
    opus->release();
    h264->release();
    return d;
}

class quiet_sink final : public if_video_conf::event_dispatch {
public:
    void send_conf_event(std::int32_t, std::int32_t) override {}
};

// Spins (yielding) until the condition holds; false after 5 s.
template <class Done>
bool await(Done done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// Two sessions in one room; the first one's packets go out through its line, the second one's
// speaker position 0 receives them and is pulled here.
digest through_the_server(std::uint16_t port, bool& ok) {
    quiet_sink sink_a, sink_b;
    audio_manager audio_a, audio_b;
    auto* a = new video_conf_impl(sink_a, audio_a, nullptr);
    auto* b = new video_conf_impl(sink_b, audio_b, nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    a->login("1001", address.c_str());
    b->login("1002", address.c_str());
    await([&] { return a->get_login_id() == 1001 && b->get_login_id() == 1002; });
    any_item room{0, const_cast<char*>("Bench")};
    ok = a->create_room(&room, "", 0) && a->enter_room(room.id) && b->enter_room(room.id) &&
         await([&] { return b->get_stream_user(0) == 1001; });
    digest d;
    if (!ok) return d;
    std::uint8_t record[meeting::VIDEO_FORMAT_RECORD_SIZE];
    meeting::write_video_format_record({fourcc_h264, width, height, 0}, record);
    a->send_video_config(record, sizeof record);
    speaker_slot& slot = b->slot(0);
    std::int16_t block[frame_samples];
    const auto pull_audio = [&] {
        if (slot.audio.fill(block, frame_samples, 48000)) d.add_samples(block, frame_samples);
    };
    // This thread alone takes from the slot, so a packet has arrived once its queue grew: packets
    // queued earlier do not stand for it (the last ones were still on their way when the queue was
    // played out).
    encode_minute(
        [&](const std::uint8_t* data, int bytes, int timestamp) {
            const std::size_t queued = slot.audio.queued();
            a->send_audio(data, std::size_t(bytes), std::uint32_t(timestamp));
            ok = ok && await([&] { return slot.audio.queued() > queued; });
            pull_audio();
        },
        [&](const std::uint8_t* data, int bytes, std::uint32_t timestamp, bool key) {
            const std::size_t queued = slot.video.queued();
            a->send_video(data, std::size_t(bytes), timestamp, key);
            ok = ok && await([&] { return slot.video.queued() > queued; });
            render_frame frame{};
            if (slot.video.get_frame(&frame) == 1) d.add_picture(frame.i420.y, frame.i420.y_pitch);
        });
    // What is still buffered plays out; the last partial block would be padded with silence.
    while (slot.audio.fill(block, frame_samples, 48000)) {
        const long left = std::min<long>(frame_samples, long(audio_frames) * frame_samples - d.samples);
        d.add_samples(block, left);
    }
    a->release();
    b->release();
    return d;
}

template <class Run>
double median_ms(Run run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    bench::pinToOneCpu();
    loopback::MeetingServer server;
    if (!server.start(0)) {
        std::fprintf(stderr, "meeting server: %s\n", server.last_error().c_str());
        return 1;
    }
    digest plain, carried;
    bool ok = true;
    const double bare_ms = median_ms([&] { plain = bare(); });
    const double path_ms = median_ms([&] { carried = through_the_server(server.port(), ok); });
    std::printf("bare: %.1f ms (%ld samples, %ld pictures)\n", bare_ms, plain.samples, plain.pictures);
    std::printf("through the meeting server: %.1f ms (%ld samples, %ld pictures)\n", path_ms, carried.samples,
                carried.pictures);
    if (!ok || !(plain == carried)) {
        std::fprintf(stderr, "the two sides decoded different media\n");
        return 1;
    }
    std::printf("ratio conf_media_path: %.2f\n", path_ms / bare_ms);
    return 0;
}
