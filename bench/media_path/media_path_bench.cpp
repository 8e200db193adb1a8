// Times 60 s of 20-ms audio frames through a call's whole media path (the play library's encoder,
// the RTP channel's send queue, packetiser and paced sender, datagrams with every tenth pair
// swapped, the far channel's reorder buffer, audio stream and read queue, the decoder) against
// the bare encode and decode of the same frames, for PCMU and opus. Both sides must decode the
// same samples. Prints each side's time and, last, the ratios.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "playlib/audio_codec.h"
#include "playlib/pcm_convert.h"
#include "sipua/rtp_channel.h"
#include "winport/clock.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace playlib;

constexpr size_t frames = 3000;  // 60 s
constexpr int rounds = 11;       // the best of these is taken for each side (the machine is shared)

// A speech-like 48 kHz signal: three partials under a syllable-rate swell.
std::vector<int16_t> signal() {
    std::vector<int16_t> out(frames * device_block);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / device_rate;
        const double v = 0.3 * std::sin(2 * M_PI * 300 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 4 * t)) +
                         0.2 * std::sin(2 * M_PI * 700 * t) + 0.1 * std::sin(2 * M_PI * 1100 * t);
        out[i] = int16_t(v * 32767);
    }
    return out;
}

// Carries datagrams to the far channel, holding every tenth back until the next has gone.
struct swapping_wire : sipua::if_rtp_transfer {
    int send_audio(const uint8_t* data, size_t length) override {
        sipua::net_packet* packet = sipua::net_packet::create();
        std::memcpy(packet->data, data, length);
        packet->length = int32_t(length);
        if (held) {
            far->receive(*packet);
            far->receive(*held);
            held->release();
            held = nullptr;
            packet->release();
        } else if (++count % 10 == 0) {
            held = packet;
        } else {
            far->receive(*packet);
            packet->release();
        }
        return int(length);
    }
    int send_video(const uint8_t*, size_t) override { return 0; }

    sipua::rtp_channel* far = nullptr;
    sipua::net_packet* held = nullptr;
    uint64_t count = 0;
};

void drain(sipua::rtp_read_queue& queue, audio_decoder& decoder, std::vector<int16_t>& out) {
    while (sipua::if_media_sample* sample = queue.pop()) {
        decoder.decode(sample->codec_id(), sample->data(), sample->size(), out);
        sample->release();
    }
}

double bare(const sipua::media_format& format, const std::vector<int16_t>& input, std::vector<int16_t>& out) {
    audio_encoder encoder;
    audio_decoder decoder;
    encoder.set_format(format);
    std::vector<uint8_t> frame;
    out.clear();
    const auto start = Clock::now();
    for (size_t f = 0; f < frames; ++f) {
        encoder.encode(input.data() + f * device_block, device_block, frame);
        decoder.decode(format.codec_id, frame.data(), frame.size(), out);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double path(const sipua::codec_record& codec, const std::vector<int16_t>& input, std::vector<int16_t>& out) {
    winport::ManualClock manual;
    winport::ScopedClock scope(manual);
    sipua::sip_clock clock;
    sipua::rtp_stat_info near_info{}, far_info{};
    sipua::rtp_stat_counter near_stats(near_info), far_stats(far_info);
    swapping_wire wire;
    struct nowhere : sipua::if_rtp_transfer {
        int send_audio(const uint8_t*, size_t) override { return 0; }
        int send_video(const uint8_t*, size_t) override { return 0; }
    } back;
    sipua::rtp_channel near(clock, near_stats, wire);
    sipua::rtp_channel far(clock, far_stats, back);
    wire.far = &far;
    for (sipua::rtp_channel* channel : {&near, &far}) {
        channel->audio_payloads().add(codec);
        channel->audio_send_queue().set_capacity(50);
        channel->set_audio_codec(codec);
    }
    audio_encoder encoder;
    audio_decoder decoder;
    sipua::media_format format{};
    sipua::format_buffer buffer{&format, sizeof format};
    near.audio_send_queue().get_format(buffer);
    encoder.set_format(format);
    std::vector<uint8_t> frame;
    out.clear();
    uint64_t timestamp = 0;

    const auto start = Clock::now();
    for (size_t f = 0; f < frames; ++f) {
        encoder.encode(input.data() + f * device_block, device_block, frame);
        sipua::media_sample* sample = sipua::media_sample::create(
            sipua::media_kind::audio, encoder.format(), frame.data(), uint32_t(frame.size()), timestamp, 0);
        timestamp += encoder.timestamp_step(device_block);
        near.audio_send_queue().push(sample);
        sample->release();
        manual.advance(std::chrono::milliseconds(20));
        clock.update();
        near.periodic();
        far.periodic();
        drain(far.audio_read_queue(), decoder, out);
    }
    // What the pacing and the reorder buffer still hold.
    for (int i = 0; i < 50; ++i) {
        manual.advance(std::chrono::milliseconds(20));
        clock.update();
        near.periodic();
        far.periodic();
        drain(far.audio_read_queue(), decoder, out);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (wire.held) wire.held->release();
    return seconds;
}

// The path's time over the bare coder's, or a negative value when their samples differ.
double run(const char* name, const sipua::codec_record& codec, const std::vector<int16_t>& input) {
    const sipua::media_format format{codec.codec_id, codec.clock_rate, 1};
    double best_bare = 1e9, best_path = 1e9;
    std::vector<int16_t> bare_out, path_out;
    for (int r = 0; r < rounds; ++r) {
        best_bare = std::min(best_bare, bare(format, input, bare_out));
        best_path = std::min(best_path, path(codec, input, path_out));
    }
    if (bare_out != path_out) {
        std::fprintf(stderr, "%s: the media path decoded %zu samples, the bare coder %zu, or they differ\n",
                     name, path_out.size(), bare_out.size());
        return -1;
    }
    std::printf("%s: bare %.1f ms, media path %.1f ms for %zu frames (%zu samples decoded by each)\n", name,
                best_bare * 1000, best_path * 1000, frames, bare_out.size());
    return best_path / best_bare;
}

}  // namespace

int main() {
    const std::vector<int16_t> input = signal();
    const sipua::codec_record pcmu{pcmu_codec_id, 0, "PCMU", 8000, nullptr, 1};
    const sipua::codec_record opus{opus_codec_id, 111, "OPUS", 48000, "useinbandfec=1", 1};
    const double pcmu_ratio = run("PCMU", pcmu, input);
    const double opus_ratio = run("opus", opus, input);
    if (pcmu_ratio < 0 || opus_ratio < 0) return 1;
    std::printf("ratio media_path_pcmu: %.2f\n", pcmu_ratio);
    std::printf("ratio media_path_opus: %.2f\n", opus_ratio);
    return 0;
}
