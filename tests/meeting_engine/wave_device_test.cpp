#include "meeting_engine/wave_device.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "scripted_sound.h"
#include "trace_lines.h"

namespace qelconf {
namespace {

using test::scripted_sound;
using test::trace_lines;
using blocks = std::vector<std::vector<std::int16_t>>;

// The audio manager's side, recording what the devices hand over; each block it fills for the
// speaker carries one more value.
class device_side final : public wave_device_callback {
public:
    unsigned speaker = 0;
    unsigned microphone = 0;
    blocks captured;
    blocks just_played;

    unsigned speaker_id() override { return speaker; }
    unsigned microphone_id() override { return microphone; }
    void on_open(unsigned) override {}
    void on_capture(const std::int16_t* data, unsigned count) override { captured.emplace_back(data, data + count); }
    void on_play(std::int16_t* buffer, unsigned count) override {
        just_played.emplace_back(buffer, buffer + count);
        std::fill(buffer, buffer + count, next_++);
    }

private:
    std::int16_t next_ = 1;
};

std::vector<std::int16_t> block_of(std::int16_t value) { return std::vector<std::int16_t>(wave_block, value); }

TEST(WaveRecord, DeliversTheDeviceBlocksThenSilenceAtTheBlockRateWhileLostAndRetriesEveryNineSeconds) {
    scripted_sound sound({"Speakers"}, {"Mic A", "Mic B"});
    device_side side;
    trace_lines traces;
    CWaveRecord recorder(sound, side);
    std::int64_t t = 1000;
    recorder.process(t);
    ASSERT_EQ(recorder.state(), 1);
    EXPECT_EQ(sound.opened(), std::vector<std::string>{"in:Mic A@32000/320"});
    for (std::int16_t b = 1; b <= 3; ++b) {
        ASSERT_TRUE(sound.capture(block_of(b)));
        recorder.process(t += 10);
    }
    recorder.process(t += 5);
    ASSERT_EQ(side.captured, (blocks{block_of(1), block_of(2), block_of(3)}));
    const std::int64_t last_block = t - 5;

    // Unplugged: nothing until the stream counts as lost, then 10-ms silence (the filler's rule
    // makes its period 11 ms of the clock).
    sound.set_plugged(false);
    while (t < last_block + 2000) recorder.process(++t);
    EXPECT_EQ(traces.count("CWaveRecord.process(): stream lost!\n"), 1);
    const std::size_t silent = side.captured.size() - 3;
    EXPECT_GE(silent, 1500u / 11 - 2);
    EXPECT_LE(silent, 1500u / 10 + 1);
    EXPECT_EQ(side.captured.back(), block_of(0));

    // Refused reopenings every 9001 ms after the first opening, each traced (each tries the
    // device, then the default one).
    while (t < 30000) recorder.process(t += 5);
    EXPECT_EQ(sound.open_attempts(), 1 + 3 * 2);
    EXPECT_EQ(traces.count("waveInOpen() error code: 2\n"), 3);
    EXPECT_EQ(traces.count("CWaveRecord.process(): stream lost!\n"), 1);

    // Back: the next attempt opens it and its blocks flow again.
    sound.set_plugged(true);
    while (recorder.state() != 1 && t < 40000) recorder.process(t += 5);
    ASSERT_EQ(recorder.state(), 1);
    ASSERT_TRUE(sound.capture(block_of(9)));
    recorder.process(t += 5);
    EXPECT_EQ(side.captured.back(), block_of(9));
}

TEST(WaveRecord, SwitchesToANewlySelectedMicrophoneOnceOpenForMoreThan1200Milliseconds) {
    scripted_sound sound({"Speakers"}, {"Mic A", "Mic B"});
    device_side side;
    CWaveRecord recorder(sound, side);
    const auto pass = [&](std::int64_t t) {
        sound.capture(block_of(1));
        recorder.process(t);
    };
    pass(0);
    side.microphone = 1;
    pass(600);
    pass(1200);
    EXPECT_EQ(sound.opened().size(), 1u);
    pass(1201);
    // An id past the list opens the default device.
    side.microphone = 7;
    pass(1800);
    pass(2402);
    EXPECT_EQ(sound.opened(),
              (std::vector<std::string>{"in:Mic A@32000/320", "in:Mic B@32000/320", "in:@32000/320"}));
}

TEST(WavePlay, StartsWithSevenSilentBuffersAndRefillsEachPlayedOneWithTheBlockJustPlayedAsInput) {
    scripted_sound sound({"Speakers", "Headset"}, {"Mic"});
    device_side side;
    trace_lines traces;
    CWavePlay player(sound, side);
    std::int64_t t = 0;
    player.process(t);
    ASSERT_EQ(player.state(), 1);
    EXPECT_EQ(traces.count("CWavePlay.open()\n"), 1);
    blocks device;
    for (int i = 0; i < 10; ++i) {
        device.push_back(sound.play(wave_block));
        player.process(t += 10);
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(device[i], block_of(0)) << i;
    EXPECT_EQ(device[7], block_of(1));
    EXPECT_EQ(device[9], block_of(3));
    ASSERT_EQ(side.just_played.size(), 10u);
    EXPECT_EQ(side.just_played[6], block_of(0));
    EXPECT_EQ(side.just_played[7], block_of(1));

    // The headset once the speaker has been open 1.2 s; an unplugged one is retried after 9 s.
    side.speaker = 1;
    sound.set_plugged(false);
    while (t <= 1300) player.process(t += 10);
    EXPECT_EQ(traces.count("waveOutOpen() error code: 2\n"), 1);
    const std::size_t before = side.just_played.size();
    while (t <= 10000) player.process(t += 10);
    EXPECT_EQ(side.just_played.size(), before) << "no speaker: nobody is asked for sound";
    EXPECT_EQ(traces.count("waveOutOpen() error code: 2\n"), 1);
    sound.set_plugged(true);
    while (t <= 10400) player.process(t += 10);
    EXPECT_EQ(sound.opened(),
              (std::vector<std::string>{"out:Speakers@32000/320", "out:Headset@32000/320"}));
}

}  // namespace
}  // namespace qelconf
