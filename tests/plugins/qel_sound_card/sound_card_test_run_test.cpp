#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "readings_clock.h"
#include "sndio/local_backend.h"
#include "sndio/wav_io.h"
#include "sound_card_driver.h"
#include "sound_card_wave.h"
#include "temp_folder.h"
#include "winport/clock.h"

using namespace qel::sound;

TEST(SoundCardLevel, ComesFromTheSixteenBitSamples) {
    struct level_case {
        const char* what;
        std::vector<int16_t> samples;
        int32_t level;
    };
    const level_case cases[] = {
        {"silence", std::vector<int16_t>(80, 0), 0},
        {"full scale", std::vector<int16_t>(80, -32768), 163},
        {"half scale", std::vector<int16_t>(80, 16384), 40},
        // Low-byte noise under a quiet signal: a byte-wise meter read 0x7f7f as loud (~81).
        {"quiet with a busy low byte", std::vector<int16_t>(80, 0x007f), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(block_level(c.samples.data(), c.samples.size()), c.level);
    }
}

namespace {

// A 440-Hz tone whose amplitude rises from 0 to nearly full scale over `seconds`, then silence.
void write_rising_tone(const std::string& path, double seconds, double silence_seconds) {
    sndio::wav_writer writer;
    ASSERT_TRUE(writer.open(path, 8000));
    const int tone = static_cast<int>(seconds * 8000),
              total = tone + static_cast<int>(silence_seconds * 8000);
    std::vector<int16_t> samples(static_cast<size_t>(total), 0);
    for (int i = 0; i < tone; ++i)
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(30000.0 * i / tone * std::sin(2 * M_PI * 440.0 * i / 8000.0));
    ASSERT_TRUE(writer.write(samples.data(), samples.size()));
}

}  // namespace

TEST(SoundCardDeviceTest, TheMicrophoneIsHeardWithARisingLevelOnThePlaybackThread) {
    TempFolder folder;
    const std::string input = (folder.path() / "tone.wav").string();
    write_rising_tone(input, 1.0, 0.5);

    sndio::local_backend::options options;
    options.file = true;
    options.devices = sndio::parse_device_script("out:Speakers;in:Mic");
    options.input_wav = input;
    options.output_wav = (folder.path() / "speaker.wav").string();
    ReadingsClock clock;
    winport::ScopedClock scope(clock);
    sndio::local_backend backend(options);

    std::mutex lock;
    std::vector<int32_t> levels;
    std::vector<std::thread::id> threads;
    std::vector<int32_t> codes;
    driver_context context;
    context.post = [&](int32_t code) { codes.push_back(code); };
    context.post_level = [&](int32_t level) {
        std::lock_guard guard(lock);
        levels.push_back(level);
        threads.push_back(std::this_thread::get_id());
    };
    sound_card_driver driver(backend, context);

    // Before the devices are known nothing matches: code 9, no test.
    EXPECT_FALSE(driver.start_device_test());
    EXPECT_EQ(codes, (std::vector<int32_t>{code_no_mixer}));
    EXPECT_FALSE(driver.stop_device_test());

    ASSERT_TRUE(driver.init());
    ASSERT_TRUE(driver.load_selection(false));
    ASSERT_TRUE(driver.start_device_test());
    EXPECT_TRUE(driver.start_device_test());  // already running
    const auto heard = [&] {
        std::lock_guard guard(lock);
        return levels.size();
    };
    // One 10-ms block period of the process clock at a time, each taken once both streams' pumps
    // have acted on the one before (each read the clock twice since). A block is played in the
    // period it was recorded in or, when the speaker's pump ran first, in the next one.
    size_t periods = 0;
    while (heard() < 150) {
        ASSERT_LT(periods, 151u) << "one level per block period; heard " << heard();
        clock.advance(std::chrono::milliseconds(10));
        clock.recount();
        ++periods;
        ASSERT_TRUE(clock.wait_for_readers(2, 2)) << "both streams' pumps look at the process clock";
    }
    EXPECT_TRUE(driver.stop_device_test());
    EXPECT_FALSE(driver.stop_device_test());

    std::lock_guard guard(lock);
    EXPECT_EQ(levels.size(), 150u);
    EXPECT_GE(periods, 150u) << "one level per block period, never more";
    for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
    for (int32_t level : levels) {
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 163);
    }
    // Quarters of the tone's second: each louder than the one before; the silence after it reads 0.
    int32_t previous = -1;
    for (size_t quarter = 0; quarter < 4; ++quarter) {
        int32_t loudest = 0;
        for (size_t i = quarter * 25; i < (quarter + 1) * 25; ++i) loudest = std::max(loudest, levels[i]);
        EXPECT_GT(loudest, previous) << "quarter " << quarter;
        previous = loudest;
    }
    EXPECT_GT(previous, 20);
    for (size_t i = 110; i < 150; ++i) EXPECT_EQ(levels[i], 0) << i;
}
