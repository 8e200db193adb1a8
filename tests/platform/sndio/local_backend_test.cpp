/*
 * Tests local_backend on its null and file devices: names, volumes, refused formats, pacing, and
 * WAV files read and written. Streams are paced by the process clock, so the tests that count
 * blocks put a manual clock in scope before they open a stream, then advance it in steps of 20 ms,
 * the length of one block. Delivery is not tied to the advancing thread, so they wait on a
 * block_recorder before looking at results. The FileBackend fixture adds a temporary folder, with
 * input files made by Python.
 */
#include "sndio/local_backend.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "block_recorder.h"
#include "readings_clock.h"
#include "sndio/wav_io.h"
#include "winport/clock.h"

namespace sndio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Chooses WAV files in place of the null devices; the tests that use it name a file for the one
// direction they exercise.
local_backend::options file_device(const std::string& input, const std::string& output) {
    local_backend::options settings;
    settings.file = true;
    settings.input_wav = input;
    settings.output_wav = output;
    return settings;
}

TEST(SoundDeviceScript, ListsPlaybackAndCaptureNamesAndSkipsTheRest) {
    struct row {
        const char* script;
        std::vector<std::string> playback;
        std::vector<std::string> capture;
    };
    // The last script shows what is skipped: a prefix without a name, a word without a prefix, and
    // an empty entry between semicolons. A name may contain a space, and the order of the script
    // is kept within each list.
    const row rows[] = {
        {"", {}, {}},
        {"out:Speakers;in:Microphone;out:Headset", {"Speakers", "Headset"}, {"Microphone"}},
        {"out:;in:;bogus;;in:USB Mic", {}, {"USB Mic"}},
    };
    for (const row& r : rows) {
        const device_lists lists = parse_device_script(r.script);
        std::vector<std::string> playback, capture;
        for (const device_info& d : lists.playback) playback.push_back(d.name);
        for (const device_info& d : lists.capture) capture.push_back(d.name);
        EXPECT_EQ(playback, r.playback) << r.script;
        EXPECT_EQ(capture, r.capture) << r.script;
    }
}

TEST(LocalBackend, VolumeAndMuteByNameRefuseUnknownDevicesAndRaiseNotices) {
    notice_counter notices;  // outlives the backend that calls it
    local_backend backend({});
    backend.on_change(notices.callback());
    ASSERT_EQ(backend.devices(device_kind::playback).size(), 1u);
    EXPECT_EQ(backend.devices(device_kind::playback)[0].name, "null");

    // The new list replaces the single null device and itself raises a notice, which is awaited
    // here so that it is not taken for the volume's notice below.
    backend.set_devices(parse_device_script("out:Speakers;out:Headset;in:Microphone"));
    ASSERT_TRUE(notices.wait_more_than(0));
    EXPECT_EQ(backend.devices(device_kind::playback).size(), 2u);

    // The count is taken before the change, so the wait passes only on a notice raised after this
    // point.
    int seen = notices.count();
    // A device whose volume was never set reads as 100.
    EXPECT_EQ(backend.volume(device_kind::playback, "Headset"), 100);
    EXPECT_TRUE(backend.set_volume(device_kind::playback, "Headset", 40));
    EXPECT_TRUE(notices.wait_more_than(seen));
    EXPECT_EQ(backend.volume(device_kind::playback, "Headset"), 40);
    // Volumes are kept per device: Speakers, listed first, is still at 100 after Headset went to
    // 40.
    EXPECT_EQ(backend.volume(device_kind::playback, ""), 100) << "the default is the first device";

    // Refusals change nothing.
    EXPECT_FALSE(backend.set_volume(device_kind::playback, "Headset", 101));
    // 101 and -1 are refused rather than clamped, so the level stays at 40.
    EXPECT_FALSE(backend.set_volume(device_kind::playback, "Headset", -1));
    EXPECT_EQ(backend.volume(device_kind::playback, "Headset"), 40);
    EXPECT_FALSE(backend.set_volume(device_kind::capture, "Headset", 10))
        << "a playback name is no microphone";
    // An unknown device gives nullopt, which can't be mistaken for a volume of 0 or for not being
    // muted.
    EXPECT_EQ(backend.volume(device_kind::capture, "Nowhere"), std::nullopt);
    EXPECT_EQ(backend.muted(device_kind::capture, "Nowhere"), std::nullopt);
    EXPECT_FALSE(backend.set_mute(device_kind::capture, "Nowhere", true));
    EXPECT_EQ(backend.open_capture("Nowhere", {8000, 160}, [](const int16_t*, size_t) {}), nullptr);

    seen = notices.count();
    EXPECT_TRUE(backend.set_mute(device_kind::capture, "Microphone", true));
    EXPECT_TRUE(notices.wait_more_than(seen));
    EXPECT_EQ(backend.muted(device_kind::capture, "Microphone"), true);
    EXPECT_EQ(backend.muted(device_kind::playback, "Speakers"), false);
}

TEST(LocalBackend, RefusesRatesAndBlocksOutsideTheCallFormats) {
    local_backend backend({});
    const auto ignore = [](const int16_t*, size_t) {};
    // One fault in each row: a rate that is not taken, an empty block, and a block one sample
    // longer than a second at 8000 Hz.
    for (const stream_format format :
         {stream_format{44100, 441}, stream_format{8000, 0}, stream_format{8000, 8001}})
        EXPECT_EQ(backend.open_capture("", format, ignore), nullptr) << format.rate << " " << format.block;
    EXPECT_NE(backend.open_capture("", {16000, 320}, ignore), nullptr);
}

TEST(LocalBackend, NullDevicesDeliverOneBlockPerPeriodOfTheProcessClock) {
    // The order of these declarations matters: destruction runs backwards, so the streams close
    // before the recorders they call go away, and the manual clock goes last, after the backend
    // and the scope that installed it.
    ReadingsClock manual;
    winport::ScopedClock scope(manual);
    local_backend backend({});
    block_recorder captured, played;
    auto capture = backend.open_capture("", {8000, 160}, captured.capture());
    auto playback = backend.open_playback("", {48000, 960}, played.playback(7));
    ASSERT_NE(capture, nullptr);
    ASSERT_NE(playback, nullptr);

    // Without waiting until both streams have looked at the clock, the zero counts below could
    // merely mean that the streams had not started yet.
    manual.recount();
    ASSERT_TRUE(manual.wait_for_readers(2, 2)) << "both streams look at the process clock";
    EXPECT_EQ(captured.blocks(), 0u) << "the clock stands still";
    EXPECT_EQ(played.blocks(), 0u) << "the clock stands still";
    // 160 samples at 8000 Hz and 960 at 48000 Hz both last 20 ms, so five steps are due exactly
    // five blocks on each stream.
    for (int i = 0; i < 5; ++i) manual.advance(20ms);
    ASSERT_TRUE(captured.wait_blocks(5));
    ASSERT_TRUE(played.wait_blocks(5));
    // wait_blocks also passes when there are too many blocks. Letting both streams look at the
    // clock again gives a surplus block time to show before the exact counts are compared.
    manual.recount();
    ASSERT_TRUE(manual.wait_for_readers(2, 2));
    EXPECT_EQ(captured.blocks(), 5u);
    EXPECT_EQ(played.blocks(), 5u);
    const std::vector<int16_t> silence = captured.samples();
    EXPECT_EQ(silence.size(), 5u * 160);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](int16_t s) { return s == 0; }));

    capture.reset();
    // Another five periods, which take the playback from 5 blocks to 10 while the closed capture
    // must stay at 5.
    manual.advance(100ms);
    // The open stream's blocks of the same periods come after any the closed one would give.
    ASSERT_TRUE(played.wait_blocks(10));
    EXPECT_EQ(captured.blocks(), 5u) << "a closed stream calls no more";
}

// Gives each test an empty working folder and removes it with its contents afterwards. The process
// id in the name keeps test processes that run at the same time apart.
class FileBackend : public ::testing::Test {
protected:
    FileBackend() {
        folder = fs::temp_directory_path() / ("qel-sndio-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    ~FileBackend() override { fs::remove_all(folder); }

    // A 400 Hz sine at half scale written by Python's wave module.
    fs::path python_sine(int channels, int width, int rate) {
        // The format is part of the name, so files of different formats do not overwrite each
        // other.
        const fs::path path = folder / ("sine-" + std::to_string(channels) + "-" + std::to_string(width) +
                                        "-" + std::to_string(rate) + ".wav");
        // The script sits between double quotes in a shell command and so uses single quotes only.
        // WAV keeps 8-bit samples unsigned around 128 and wider ones signed little-endian, which
        // is why code() has two branches. Each file holds r//4 frames, a quarter of a second, with
        // the same value in every channel, so mixing down to mono should not change the level.
        const std::string command =
            "python3 -c \"import wave,math,sys\n"
            "c,w,r=" +
            std::to_string(channels) + "," + std::to_string(width) + "," + std::to_string(rate) +
            "\n"
            "f=wave.open(sys.argv[1],'wb');f.setnchannels(c);f.setsampwidth(w);f.setframerate(r)\n"
            "full=(1<<(8*w-1))-1\n"
            "def code(v):\n"
            "  x=int(round(v*full))\n"
            "  return (x+128).to_bytes(1,'little') if w==1 else x.to_bytes(w,'little',signed=True)\n"
            "f.writeframes(b''.join(code(0.5*math.sin(2*math.pi*400*n/r))*c for n in range(r//4)))\n"
            "f.close()\" " +
            path.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        return path;
    }

    fs::path folder;
};

TEST_F(FileBackend, CaptureReadsEachWavFormatAsMonoAtTheStreamRate) {
    struct row {
        int channels, width, rate;
        int tolerance;
    };
    // 8-bit samples keep 8 bits: their step is 256.
    const row rows[] = {{1, 1, 8000, 260}, {2, 2, 16000, 2}, {1, 3, 48000, 2}, {2, 4, 8000, 2}};
    for (const row& r : rows) {
        winport::ManualClock manual;
        winport::ScopedClock scope(manual);
        local_backend backend(file_device(python_sine(r.channels, r.width, r.rate).string(), ""));
        block_recorder captured;
        auto capture = backend.open_capture("", {8000, 160}, captured.capture());
        ASSERT_NE(capture, nullptr);
        // Ten blocks make 200 ms, or 1600 samples, which stays within the quarter second that the
        // file holds.
        for (int i = 0; i < 10; ++i) manual.advance(20ms);
        ASSERT_TRUE(captured.wait_blocks(10));
        // Closing the stream first means that no block is added while the samples are compared.
        capture.reset();
        const std::vector<int16_t> samples = captured.samples();
        for (size_t n = 0; n < samples.size(); ++n) {
            // The time of sample n comes from the stream's 8000 Hz, whatever the file's rate, so
            // the rate conversion is checked too. A period is 20 samples long: n = 5 is the peak,
            // 16383.5, and n = 10 is back at zero.
            const double expected = 0.5 * 32767 * std::sin(2 * M_PI * 400 * double(n) / 8000);
            ASSERT_NEAR(samples[n], expected, r.tolerance)
                << r.channels << "x" << r.width * 8 << " at " << r.rate << ", sample " << n;
        }
    }
}

TEST_F(FileBackend, PlaybackWritesWhatThePlayerGaveAtItsVolumeIntoNumberedFiles) {
    winport::ManualClock manual;
    winport::ScopedClock scope(manual);
    const fs::path out = folder / "speaker.wav";
    local_backend backend(file_device("", out.string()));
    // Set before the streams open. At 50 the player's 1000 is written as 500 and -3000 as -1500.
    ASSERT_TRUE(backend.set_volume(device_kind::playback, "", 50));
    block_recorder first, second;
    auto one = backend.open_playback("", {16000, 320}, first.playback(1000));
    // Opened while the first stream still has speaker.wav, so this one gets a file of its own,
    // speaker-2.wav.
    auto two = backend.open_playback("", {8000, 160}, second.playback(-3000));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    for (int i = 0; i < 3; ++i) manual.advance(20ms);
    ASSERT_TRUE(first.wait_blocks(3));
    ASSERT_TRUE(second.wait_blocks(3));
    // Both streams are closed before their files are read back.
    one.reset();
    two.reset();

    struct expected_file {
        fs::path path;
        uint32_t rate;
        int16_t value;
        size_t samples;
    };
    // Three blocks of 320 samples make 960, and three of 160 make 480.
    for (const expected_file& e :
         {expected_file{out, 16000, 500, 960}, expected_file{folder / "speaker-2.wav", 8000, -1500, 480}}) {
        const std::optional<winport::WavSound> sound = winport::read_wav(e.path.string());
        ASSERT_TRUE(sound) << e.path;
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->bits, 16);
        EXPECT_EQ(sound->rate, e.rate);
        // Asking for the file's own rate leaves nothing to resample, so each sample can be
        // compared exactly.
        const std::vector<int16_t> samples = mono16(*sound, e.rate);
        EXPECT_EQ(samples.size(), e.samples);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [&](int16_t s) { return s == e.value; }))
            << e.path;
    }
}

TEST_F(FileBackend, AMissingInputFileOpensNoCapture) {
    local_backend backend(file_device((folder / "absent.wav").string(), ""));
    // A file that is not there is reported when the stream is opened, by a null stream, and not
    // later as silence.
    EXPECT_EQ(backend.open_capture("", {8000, 160}, [](const int16_t*, size_t) {}), nullptr);
}

}  // namespace
}  // namespace sndio
