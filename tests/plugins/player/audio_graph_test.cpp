#include <fstream>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fast_clock.h"
#include "player_fixture.h"
#include "sndio/wav_io.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"

namespace {

class AudioGraph : public PlayerTest {
protected:
    AudioGraph() { EXPECT_TRUE(fixtures::make_amr_tone(amr, 1.5, 440)); }

    const std::string amr = folder / "voice.amr";
    FastClock fast{20};
    end_counter first;
    end_counter second;
};

TEST_F(AudioGraph, PlaysTheAmrFileIntoTheSpeakerAndTellsItsEnd) {
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first));
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; }));
    player->stop();
    std::optional<std::vector<int16_t>> out = sndio::read_mono16(speaker, 48000);
    ASSERT_TRUE(out) << std::filesystem::exists(speaker);
    ASSERT_GE(out->size(), 48000u);
    EXPECT_NEAR(fixtures::tone_frequency(*out, 48000), 440, 15);
}

TEST_F(AudioGraph, TheCallbackIsToldOnlyOfAnEndReached) {
    struct order_case {
        const char* name;
        bool second_file;
        bool stopped;
        int first_ends;
        int second_ends;
    };
    const order_case cases[] = {
        {"end reached", false, false, 1, 0},
        {"stopped by a second file", true, false, 0, 1},
        {"stopped by the caller", false, true, 0, 0},
    };
    for (const order_case& c : cases) {
        first.ends = second.ends = 0;
        ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first)) << c.name;
        if (c.second_file) {
            ASSERT_TRUE(player->play_file(widen(amr).c_str(), &second));
        }
        if (c.stopped) player->stop();
        uitest::pump_until([&] { return first.ends + second.ends > 0; }, 1500);
        uitest::pump_for(100);
        EXPECT_EQ(first.ends, c.first_ends) << c.name;
        EXPECT_EQ(second.ends, c.second_ends) << c.name;
    }
}

TEST_F(AudioGraph, PauseAndRunGoOnAndStopHolds) {
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first));
    player->pause();
    uitest::pump_for(300);
    EXPECT_EQ(first.ends, 0) << "paused past the file's length";
    player->stop();
    player->run();
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "run goes on to the end";
}

TEST_F(AudioGraph, AFileThatCannotBeRenderedFailsAndIsNeverTold) {
    const std::string text = folder / "note.amr";
    std::ofstream(text) << "not audio";
    EXPECT_FALSE(player->play_file(widen(text).c_str(), &first));
    EXPECT_FALSE(player->play_file(L"", &first));
    uitest::pump_for(100);
    EXPECT_EQ(first.ends, 0);
}

TEST_F(AudioGraph, ReleasingAnyInterfaceEndsThePlaybackUntold) {
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first));
    void* other = nullptr;
    ASSERT_TRUE(plugin->query_interface(&other, L"player_interface"));
    static_cast<qel::player::player_interface*>(other)->release();
    uitest::pump_for(300);
    EXPECT_EQ(first.ends, 0);
    player->pause();
    player->stop();
    player->run();
}

}  // namespace
