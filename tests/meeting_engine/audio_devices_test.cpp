/*
 * Runs audio_manager against simulated devices and against a private PulseAudio server. Play jobs
 * produce a sine and a capture job counts samples, so what the manager mixed and delivered can be
 * measured from a WAV file or a monitor recording. The life-cycle test drives a manual clock and
 * waits on traces and supervisor passes, because the device threads run in real time beside it.
 * The other tests cover choosing devices by name and adding and removing jobs from several
 * threads. Jobs are registered by pointer, so each test removes them before they go away.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndio/local_backend.h>
#include <sndio/wav_io.h>
#include <thread>
#include <vector>
#include <winport/clock.h>

#include "meeting_engine/audio_manager.h"
#include "peers/pulse_peer.h"
#include "tone.h"
#include "trace_lines.h"
#include "wait_until.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;
using test::trace_lines;
using test::wait_until;

// A 1-kHz tone at the asked rate that keeps its phase from block to block.
class tone_job final : public if_audio_play_job {
public:
    tone_job(double amplitude, int volume) : amplitude_(amplitude), volume_(volume) {}
    // The phase comes from t_, which counts samples over all calls, so blocks join without a jump.
    // At 32000 Hz one period is 32 samples. The amplitude may be at most 32767, or the rounded
    // value would not fit a short.
    int fill(short* out, unsigned count, int rate) override {
        for (unsigned i = 0; i < count; ++i, ++t_)
            out[i] =
                static_cast<short>(std::lround(amplitude_ * std::sin(2 * M_PI * 1000.0 * double(t_) / rate)));
        return 1;
    }
    int get_volume() override { return volume_; }

private:
    double amplitude_;
    int volume_;
    long t_ = 0;
};

// The counter is atomic because the test thread reads it while capture blocks are still arriving.
class counting_job final : public if_audio_capture_job {
public:
    void on_capture(const short*, unsigned count, int rate, float) override {
        // Blocks at another rate are ignored, so the count also proves that the microphone
        // delivers 48 kHz.
        if (rate == 48000) samples += count;
    }
    std::atomic<unsigned long> samples{0};
};

std::string temp_folder() {
    char pattern[] = "/tmp/qelconf-audio-XXXXXX";
    // The result is copied into the string before the local array ends. An empty string means that
    // no folder was made.
    return mkdtemp(pattern) ? pattern : "";
}

// Moves the test clock in 10-ms steps, each given enough real time for the device threads.
void run_clock(winport::ManualClock& clock, std::chrono::milliseconds span) {
    // 2000 ms of test time are 200 steps and take at least 1.2 seconds of real time.
    for (auto done = 0ms; done < span; done += 10ms) {
        clock.advance(10ms);
        std::this_thread::sleep_for(6ms);
    }
}

TEST(AudioManagerDevices, FirstJobOpensBothDevicesAtOnceAndTheLastLeavingClosesThemASecondLater) {
    struct Case {
        std::vector<tone_job> jobs;
        int peak_low, peak_high;
        bool gain_lowered;
    };
    std::vector<Case> cases;
    // Amplitude 16000 at volume 50 should peak near 8000, and the limits allow 10 percent either
    // way.
    cases.push_back({{tone_job(16000, 50)}, 7200, 8800, false});
    // Two full-scale tones in phase would add up to 65534, twice what a sample can hold, so the
    // mixer has to lower its gain yet stay loud.
    cases.push_back({{tone_job(32767, 100), tone_job(32767, 100)}, 28000, 32767, true});
    // Taken by reference because the manager is given the addresses of the jobs inside k.
    for (Case& k : cases) {
        const std::string folder = temp_folder();
        ASSERT_FALSE(folder.empty());
        // The clock, the traces and the backend are declared before the manager, so they are
        // destroyed after it and outlast its threads.
        winport::ManualClock clock;
        winport::ScopedClock scoped(clock);
        trace_lines traces;
        auto backend = std::make_shared<sndio::local_backend>(
            sndio::local_backend::options{true, {}, "", folder + "/speaker.wav"});
        audio_manager manager;
        ASSERT_TRUE(manager.start(backend));
        counting_job listener;
        for (tone_job& job : k.jobs) ASSERT_EQ(manager.add_play_job(&job), 1);
        ASSERT_EQ(manager.add_capture_job(&listener), 1);
        // Opened before the clock moved at all.
        ASSERT_TRUE(wait_until([&] { return traces.count("CWavePlay.open()\n") == 1; }, 2s));
        run_clock(clock, 2000ms);
        // The device threads catch up with the clock in their own time.
        EXPECT_TRUE(wait_until([&] { return listener.samples.load() > 48000u; }, 20s))
            << listener.samples.load() << " microphone samples at 48 kHz";
        // Read while the jobs are still playing, since the gain depends on what is being mixed.
        EXPECT_EQ(manager.mix_gain() < audio_mixer::unity_gain, k.gain_lowered);

        // The supervisor's idle second counts from a pass that saw the jobs gone, on a clock that
        // moves only between its passes.
        const auto supervisor_passed = [&](unsigned passes) {
            const unsigned from = manager.supervisor_passes();
            return wait_until([&] { return manager.supervisor_passes() >= from + passes; }, 20s);
        };
        for (tone_job& job : k.jobs) manager.remove_play_job(&job);
        manager.remove_capture_job(&listener);
        // Two passes, because one may already be under way when the count is read and may have
        // looked at the jobs before they were removed. The next one begins afterwards.
        ASSERT_TRUE(supervisor_passed(2));
        // 900 ms is short of the idle second, so the worker must still run. The further 200 ms
        // make 1100 and pass it.
        clock.advance(900ms);
        ASSERT_TRUE(supervisor_passed(2));
        EXPECT_TRUE(manager.worker_running()) << "closed too early";
        clock.advance(200ms);
        ASSERT_TRUE(wait_until([&] { return !manager.worker_running(); }, 20s)) << "not closed a second later";
        EXPECT_TRUE(wait_until([&] { return traces.count("wave_device thread exit.\n") == 1; }, 2s));

        // Read only after the device thread has gone, when nothing is written to the file any
        // more.
        const std::optional<std::vector<std::int16_t>> played =
            sndio::read_mono16(folder + "/speaker.wav", 32000);
        ASSERT_TRUE(played.has_value());
        ASSERT_GT(played->size(), 32000u);
        int peak = 0;
        int biggest_step = 0;
        // Starts at 1 because each sample is compared with the one before it. The values are
        // widened to int, as the difference of two shorts can reach 65535.
        for (std::size_t i = 1; i < played->size(); ++i) {
            peak = std::max(peak, std::abs(int((*played)[i])));
            biggest_step = std::max(biggest_step, std::abs(int((*played)[i]) - int((*played)[i - 1])));
        }
        EXPECT_GE(peak, k.peak_low);
        EXPECT_LE(peak, k.peak_high);
        // A wrapped sample would jump by about twice the amplitude; a block the device found
        // empty (the test's threads are not real-time) jumps by at most one amplitude.
        EXPECT_LT(biggest_step, k.peak_high * 11 / 10);
        std::filesystem::remove_all(folder);
    }
}

TEST(AudioManagerDevices, SelectsDevicesByProductNameOverThirtyOneCharactersIgnoringAsciiCase) {
    // The first 31 characters, up to and including the space after "Twelve", equal those of the
    // scripted device. The names differ only in their last two letters, so this one must still
    // match.
    const std::wstring long_name = L"USB Audio Device Number Twelve Analog In";  // 40 characters
    // Ids count separately for each direction in script order: the microphones are 0 and 1, the
    // speakers 0 and 1.
    auto backend = std::make_shared<sndio::local_backend>(sndio::local_backend::options{
        false,
        sndio::parse_device_script("in:Built-in Mic;in:USB Audio Device Number Twelve Analog XX;"
                                   "out:Speakers;out:Headphones"),
        "", ""});
    audio_manager manager;
    EXPECT_EQ(manager.select_microphone(L"Built-in Mic"), 0) << "not started: no device list";
    ASSERT_TRUE(manager.start(backend));
    struct Case {
        const wchar_t* name;
        int result;
        unsigned id;
    };
    // A part of a name, a leading space, an empty name and null are all refused, and a refusal
    // keeps the current device, hence id 1 in those rows.
    for (const Case k : {Case{L"usb audio device number twelve analog xx", 1, 1}, Case{L"BUILT-IN MIC", 1, 0},
                         Case{long_name.c_str(), 1, 1}, Case{L"Mic", 0, 1}, Case{nullptr, 0, 1},
                         Case{L" Built-in Mic", 0, 1}, Case{L"", 0, 1}}) {
        // Puts the selection back to device 1 before each case, so that no row depends on the one
        // before it.
        manager.select_microphone(L"usb audio device number twelve analog xx");
        EXPECT_EQ(manager.select_microphone(k.name), k.result) << (k.name ? k.name : L"(null)");
        EXPECT_EQ(manager.microphone_id(), k.id);
    }
    EXPECT_EQ(manager.select_speaker(L"headphones"), 1);
    EXPECT_EQ(manager.speaker_id(), 1u);
    EXPECT_EQ(manager.select_speaker(L"Built-in Mic"), 0) << "a microphone is no speaker";
    EXPECT_EQ(manager.speaker_id(), 1u);
}

TEST(AudioManagerDevices, JobsComeAndGoFromThreeThreadsWhileTheDevicesRun) {
    audio_manager manager;
    ASSERT_TRUE(manager.start(std::make_shared<sndio::local_backend>(sndio::local_backend::options{})));
    std::vector<std::thread> threads;
    for (int n = 0; n < 3; ++n) {
        threads.emplace_back([&manager] {
            // Each thread owns its jobs on its own stack and removes them in every round, so the
            // manager holds no pointer to them when the thread ends.
            tone_job player(8000, 100);
            counting_job listener;
            for (int round = 0; round < 40; ++round) {
                manager.add_play_job(&player);
                manager.add_capture_job(&listener);
                std::this_thread::sleep_for(2ms);
                manager.remove_play_job(&player);
                manager.remove_capture_job(&listener);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // The last jobs left only a moment ago, and the devices close after an idle second, so the
    // worker is still up until close() stops it.
    EXPECT_TRUE(manager.worker_running());
    manager.close();
    EXPECT_FALSE(manager.worker_running());
}

// Reads the private server's sink monitor with Debian's parec while the speaker plays.
std::vector<std::int16_t> record_monitor(std::chrono::milliseconds span) {
    // parec records until it is stopped, so timeout sets the length: 4000 ms becomes "4.000000"
    // seconds.
    const std::string command =
        "timeout " + std::to_string(span.count() / 1000.0) +
        " parec --latency-msec=50 -d test_sink.monitor --rate=32000 --channels=1 --format=s16le --raw";
    std::vector<std::int16_t> samples;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::int16_t buffer[1024];
        std::size_t n;
        // fread counts whole samples here, not bytes, and returns 0 once parec has ended and the
        // pipe is empty. If popen fails, the result stays empty and the caller's size check
        // reports it.
        while ((n = std::fread(buffer, sizeof buffer[0], 1024, pipe)) > 0)
            samples.insert(samples.end(), buffer, buffer + n);
        pclose(pipe);
    }
    return samples;
}

TEST(AudioManagerDevices, APlayJobsToneReachesAPrivatePulseAudioSinkAtThirtyTwoKilohertz) {
    peers::pulse_peer server;
    ASSERT_TRUE(server.started()) << server.output();
    // The variable is needed only while the backend is opened. It is removed straight after, so
    // that later tests in this process do not inherit it.
    setenv("QEL_SOUND", "pulse", 1);
    std::shared_ptr<sndio::sound_backend> backend = sndio::open_sound_backend();
    unsetenv("QEL_SOUND");
    ASSERT_STREQ(backend->name(), "pulse");
    audio_manager manager;
    ASSERT_TRUE(manager.start(backend));
    tone_job job(10000, 100);
    ASSERT_EQ(manager.add_play_job(&job), 1);
    // A freshly started server may take a second or two before the monitor delivers.
    const std::vector<std::int16_t> heard = record_monitor(4000ms);
    manager.remove_play_job(&job);
    manager.close();
    ASSERT_GT(heard.size(), 16000u);
    // Up to the last second and a half, the stream running by then, in tenths of a second: the
    // median tenth, so that an underrun of a loaded machine (a few milliseconds of silence)
    // does not count as a wrong pitch or level.
    std::vector<double> pitches;
    std::vector<double> levels;
    // Rounds down to whole blocks of 3200 samples and takes at most 48000, which is 15 blocks:
    // 100000 samples round to 99200 and are then cut to 48000. The size check above guarantees at
    // least five blocks, so the median never sees an empty list.
    const auto span = static_cast<std::ptrdiff_t>(std::min<std::size_t>(heard.size() / 3200 * 3200, 48000));
    for (auto block = heard.end() - span; block != heard.end(); block += 3200) {
        const std::vector<std::int16_t> tenth(block, block + 3200);
        pitches.push_back(testing_tone::frequency(tenth, 0, 32000));
        levels.push_back(testing_tone::rms(tenth, 0));
    }
    // Takes its list by value because nth_element reorders it. With 15 values it returns the one
    // at index 7.
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    EXPECT_NEAR(median(pitches), 1000, 10);
    const double level = median(levels);
    // The RMS of a sine is its amplitude divided by the square root of 2, here about 7071. The
    // limits are therefore about 5657 and 8485.
    EXPECT_GT(level, 10000 / std::sqrt(2) * 0.8);
    EXPECT_LT(level, 10000 / std::sqrt(2) * 1.2);
}

}  // namespace
}  // namespace qelconf
