/*
 * Runs calls through the factory's players and senders, with a call_pair in place of each network
 * session. In the first test the main thread starts the objects under test while a worker feeds
 * tones to the far ends, drives both pairs and decodes what arrives. The worker reports progress
 * through atomic counters, and its recordings are read only after it is joined. Sound is then
 * judged by signal-to-error ratio against the source and by energy at single frequencies. The
 * second test checks how many calls may play at once.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "call_pair.h"
#include "hang_guard.h"
#include "playlib/audio_codec.h"
#include "playlib/pcm_convert.h"
#include "playlib/play_factory_impl.h"
#include "playlib/stream_player_impl.h"
#include "sndio/local_backend.h"
#include "sndio/wav_io.h"

namespace playlib {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const sipua::codec_record pcmu{pcmu_codec_id, 0, "PCMU", 8000, nullptr, 1};
const sipua::codec_record opus{opus_codec_id, 111, "OPUS", 48000, "useinbandfec=1", 1};

// The offset is the position of the first sample in the whole signal, so blocks made with offsets
// 0, count, 2 * count join without a jump in phase. A click at each joint would spread energy into
// other frequencies.
std::vector<int16_t> tone(double frequency, size_t count, size_t offset) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(8000 * std::sin(2 * M_PI * frequency * double(offset + i) / device_rate));
    return out;
}

// Energy of one frequency in a stretch of 48 kHz samples (Goertzel).
double energy(const std::vector<int16_t>& samples, size_t from, size_t count, double frequency) {
    const double k = 2 * std::cos(2 * M_PI * frequency / device_rate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count && i < samples.size(); ++i) {
        const double s0 = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude taken from the last two filter states, with no division by the length.
    // Results are therefore comparable only between stretches of the same count, as in the speaker
    // check below.
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Signal-to-error ratio (dB) of `received` against `sent` at the best lag and gain.
double best_snr(const std::vector<int16_t>& sent, const std::vector<int16_t>& received, size_t max_lag) {
    double best = -100;
    for (size_t lag = 0; lag <= max_lag && lag < received.size(); ++lag) {
        // Sample i of the source is held against sample i + lag of the recording, so the overlap
        // shrinks when the recording ends early.
        const size_t n = std::min(sent.size(), received.size() - lag);
        double sr = 0, rr = 0, ss = 0;
        for (size_t i = 0; i < n; ++i) {
            sr += double(sent[i]) * received[i + lag];
            rr += double(received[i + lag]) * received[i + lag];
            ss += double(sent[i]) * sent[i];
        }
        // A silent stretch on either side would divide by zero or give the logarithm of zero, so
        // that lag is passed over. If every lag is silent, the result stays at -100.
        if (rr == 0 || ss == 0) continue;
        // This gain gives the smallest squared error, so a plain change of volume costs nothing.
        // With sent {1, 2} and received {2, 4}, sr is 10, rr 20 and ss 5; the gain is 0.5 and the
        // error 5 - 10 + 5 = 0. The floor of 1e-9 then keeps the ratio finite, at about 97 dB.
        const double gain = sr / rr;
        const double error = ss - 2 * gain * sr + gain * gain * rr;
        best = std::max(best, 10 * std::log10(ss / std::max(error, 1e-9)));
    }
    return best;
}

// Two calls on the file devices: the microphone reads a speech-like WAV (three partials under a
// syllable-rate swell), the speaker writes what the calls' far ends send, each its own tone.
class TwoCalls : public ::testing::Test {
protected:
    TwoCalls() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("qel-playlib-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        speech = folder / "speech.wav";
        speaker = folder / "speaker.wav";
        const std::string command =
            "ffmpeg -loglevel error -y -f lavfi -i \"aevalsrc='0.3*sin(2*PI*300*t)*(0.6+0.4*sin(2*PI*4*t))"
            "+0.2*sin(2*PI*700*t)+0.1*sin(2*PI*1100*t)':s=16000:d=1.5\" -ac 1 -c:a pcm_s16le " +
            speech.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    ~TwoCalls() override { fs::remove_all(folder); }

    fs::path folder, speech, speaker;
};

TEST_F(TwoCalls, TheMicrophoneReachesBothFarEndsAndBothFarEndsReachTheSpeaker) {
    sipua::sip_clock clock;
    call_pair first(pcmu, clock);
    call_pair second(opus, clock);
    const double far_tones[] = {500, 1500};

    // The opener runs when the factory asks for a backend, and it reads the fixture's paths by
    // reference. The fixture outlives the factory, which is local to the test body.
    play_factory_impl factory([&] {
        sndio::local_backend::options settings;
        settings.file = true;
        settings.input_wav = speech.string();
        settings.output_wav = speaker.string();
        return std::make_unique<sndio::local_backend>(std::move(settings));
    });
    ASSERT_EQ(factory.init(257), 0);

    // What each far end received, decoded at 48 kHz; touched by the worker only until it ends.
    std::vector<int16_t> heard[2];
    // The main thread polls these counts instead of the vectors, because a vector may reallocate
    // while the worker appends to it.
    std::atomic<size_t> heard_samples[2] = {0, 0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        call_pair* calls[] = {&first, &second};
        audio_encoder far_encoders[2];
        audio_decoder far_decoders[2];
        // Only the encoders need a format up front; the decoders are told the codec with each
        // sample.
        for (int c = 0; c < 2; ++c)
            far_encoders[c].set_format({c == 0 ? pcmu_codec_id : opus_codec_id, c == 0 ? 8000u : 48000u, 1});
        uint64_t next_frame = 0;
        size_t offset = 0;
        uint64_t timestamps[2] = {};
        while (!stop) {
            clock.update();
            if (clock.now() >= next_frame) {
                // The next frame is timed from the current clock, not from the previous due time.
                // A delayed worker therefore sends later and does not push a burst of overdue
                // frames.
                next_frame = clock.now() + 20;
                for (int c = 0; c < 2; ++c) {
                    std::vector<uint8_t> frame;
                    const std::vector<int16_t> block = tone(far_tones[c], device_block, offset);
                    ASSERT_TRUE(far_encoders[c].encode(block.data(), block.size(), frame));
                    auto* sample =
                        sipua::media_sample::create(sipua::media_kind::audio, far_encoders[c].format(),
                                                    frame.data(), uint32_t(frame.size()), timestamps[c], 0);
                    // The step comes from the encoder because it depends on the codec, and it is
                    // added after the sample has taken the current value, so the first frame
                    // carries 0.
                    timestamps[c] += far_encoders[c].timestamp_step(block.size());
                    calls[c]->far().audio_send_queue().push(sample);
                    sample->release();
                }
                // Both calls encode the same stretch of time, so the offset moves once per round,
                // after the inner loop.
                offset += device_block;
            }
            for (int c = 0; c < 2; ++c) {
                calls[c]->periodic();
                // Empties the queue on each pass; every popped sample has to be released here.
                // Decoded audio is appended, so heard[c] grows into one continuous recording.
                while (sipua::if_media_sample* sample = calls[c]->far().audio_read_queue().pop()) {
                    far_decoders[c].decode(sample->codec_id(), sample->data(), sample->size(), heard[c]);
                    sample->release();
                }
                heard_samples[c] = heard[c].size();
            }
            std::this_thread::sleep_for(500us);
        }
    });

    sipua::if_stream_player* players[] = {factory.new_stream_player(), factory.new_stream_player()};
    sipua::if_stream_sender* senders[] = {factory.new_stream_sender(), factory.new_stream_sender()};
    call_pair* calls[] = {&first, &second};
    for (int c = 0; c < 2; ++c) {
        ASSERT_TRUE(players[c]->run(calls[c]));
        ASSERT_TRUE(senders[c]->run(calls[c]));
    }
    // The microphone's file lasts 1.5 s: wait until both far ends heard that much.
    const std::vector<int16_t> sent = *sndio::read_mono16(speech.string(), device_rate);
    // The received volume is the level of the latest frames: looked at while the speech comes in,
    // since a loaded machine can bring the check after the file's end, when only silence follows.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(20s);
    int loudest_received = 0;
    // The slower of the two calls decides when the wait ends. If the deadline comes first the test
    // goes on, and the size check after the join reports the call that fell short.
    while ((heard_samples[0] < sent.size() || heard_samples[1] < sent.size()) &&
           std::chrono::steady_clock::now() < deadline) {
        loudest_received = std::max(loudest_received, int(players[0]->received_volume()));
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GT(loudest_received, 0);
    const auto* player_stats =
        static_cast<sipua::stream_stats_player*>(players[1]->query(sipua::player_statistics_id));
    // 50 frames a second, give or take what a loaded machine bunches into one second.
    EXPECT_NEAR(double(player_stats->frame_rate), 50.0, 25.0);
    const auto* sender_stats =
        static_cast<sipua::stream_stats_sender*>(senders[0]->query(sipua::sender_statistics_id));
    EXPECT_NEAR(double(sender_stats->encoded_rate), 50.0, 25.0);
    // Players and senders are released while the worker still drives their calls, then the factory
    // shuts down, and the worker stops last. After the join, the recordings can be read without a
    // lock.
    for (int c = 0; c < 2; ++c) {
        players[c]->release();
        senders[c]->release();
    }
    factory.shutdown();
    stop = true;
    worker.join();

    // G.711 keeps the wave; Opus keeps it less closely but well above noise.
    const double floors[] = {20, 10};
    for (int c = 0; c < 2; ++c) {
        ASSERT_GE(heard[c].size(), sent.size()) << "call " << c;
        // The lag search covers two device blocks, so a recording delayed by more than that scores
        // low even if its sound is intact.
        EXPECT_GT(best_snr(sent, heard[c], 2 * device_block), floors[c]) << "call " << c;
    }

    // Both far ends' tones are in the speaker's file, each far above a frequency nobody sent.
    const std::optional<std::vector<int16_t>> played = sndio::read_mono16(speaker.string(), device_rate);
    ASSERT_TRUE(played);
    ASSERT_GT(played->size(), device_rate);
    // Measures the middle half of the recording, leaving out a quarter at each end where the tones
    // may be starting or stopping.
    const size_t from = played->size() / 4, count = played->size() / 2;
    // 1000 Hz lies midway between the far tones of 500 and 1500 Hz and serves as the noise
    // reference. The factor of 1000 below asks for 30 dB above it.
    const double quiet = energy(*played, from, count, 1000);
    for (double frequency : far_tones)
        EXPECT_GT(energy(*played, from, count, frequency), 1000 * quiet) << frequency;
}

TEST(StreamPlayers, TheSpeakerTakesThreeCallsAtOnce) {
    play_factory_impl factory(
        [] { return std::make_unique<sndio::local_backend>(sndio::local_backend::options{}); });
    ASSERT_EQ(factory.init(257), 0);
    sipua::sip_clock clock;
    // Held by pointer because a call_pair's wires point at its own channels; growing the vector
    // must not move the pairs themselves.
    std::vector<std::unique_ptr<call_pair>> calls;
    std::vector<sipua::if_stream_player*> players;
    for (int i = 0; i < 4; ++i) {
        calls.push_back(std::make_unique<call_pair>(pcmu, clock));
        players.push_back(factory.new_stream_player());
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(players[i]->run(calls[i].get())) << i;
    // The fourth player is refused while three run. Stopping the first frees a place, and the same
    // player object can then be run after its earlier refusal.
    EXPECT_FALSE(players[3]->run(calls[3].get()));
    players[0]->stop();
    EXPECT_TRUE(players[3]->run(calls[3].get())) << "a stopped call makes room";
    EXPECT_TRUE(players[3]->run(calls[3].get())) << "running again on the same call";
    // Releases every player, including the stopped one, before the calls and the factory go out of
    // scope.
    for (sipua::if_stream_player* player : players) player->release();
}

}  // namespace
}  // namespace playlib
