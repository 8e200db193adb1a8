#include <fstream>
#include <gtest/gtest.h>

#include "fast_clock.h"
#include "player_fixture.h"
#include "playlib/vmsg_api_impl.h"
#include "sndio/local_backend.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"

namespace {

// The play library's voice-message object on the file speaker of the test's folder.
sipua::if_vmsg_api* test_vmsg_api() {
    static playlib::vmsg_api_impl vmsg([] {
        return std::make_unique<sndio::local_backend>(sndio::local_backend::options{true, {}, "", ""});
    });
    return &vmsg;
}

class VoiceMessages : public PlayerTest {
protected:
    VoiceMessages() : PlayerTest(test_vmsg_api) {
        EXPECT_TRUE(fixtures::make_opus_tone(opus, 1.5, 440));
        EXPECT_TRUE(fixtures::make_amr_tone(amr, 4.5, 440));
    }
    ~VoiceMessages() override { player->vmsg_stop(); }

    const std::string opus = folder / "voice.opus";
    const std::string amr = folder / "voice.amr";
    FastClock fast{20};
    uitest::TimerScale timers{0.02};
    end_counter first;
    end_counter second;
};

TEST_F(VoiceMessages, PlaysUntilItsEndAndTellsTheCallbackOnce) {
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &first));
    EXPECT_TRUE(player->vmsg_is_playing());
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; }));
    EXPECT_FALSE(player->vmsg_is_playing());
    uitest::pump_for(100);
    EXPECT_EQ(first.ends, 1) << "told once";
}

TEST_F(VoiceMessages, TheDurationIsReadWithoutStoppingWhatPlays) {
    const std::string long_opus = folder / "long.opus";
    ASSERT_TRUE(fixtures::make_opus_tone(long_opus, 30, 440));
    ASSERT_TRUE(player->vmsg_play(widen(long_opus).c_str(), &first));
    EXPECT_EQ(player->vmsg_get_duration(widen(amr).c_str()), 4) << "4.5 s in whole seconds";
    EXPECT_TRUE(player->vmsg_is_playing());
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "the playback went on to its end";
    EXPECT_EQ(player->vmsg_get_duration(widen(folder / "missing.amr").c_str()), 0);
}

TEST_F(VoiceMessages, ASecondCallbackEndsTheFirstPlaybackAndTheSameOneDoesNot) {
    ASSERT_TRUE(player->vmsg_play(widen(amr).c_str(), &first));
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &second));
    EXPECT_EQ(first.ends, 1) << "told before the second starts";
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &second));
    EXPECT_EQ(second.ends, 0) << "the same callback again: no end for the first playback";
    EXPECT_TRUE(uitest::pump_until([&] { return second.ends == 1; }));
    EXPECT_EQ(first.ends, 1);
}

TEST_F(VoiceMessages, AStoppedPlaybackEndsWithoutTellingTheCallback) {
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &first));
    player->vmsg_stop();
    EXPECT_FALSE(player->vmsg_is_playing());
    uitest::pump_for(200);
    EXPECT_EQ(first.ends, 0);
}

TEST_F(VoiceMessages, AForgottenCallbackHearsNothingMoreAndAnotherOnesPlaybackGoesOn) {
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &first));
    player->forget_callback(&second);
    EXPECT_TRUE(player->vmsg_is_playing()) << "another callback forgotten: the playback goes on";
    player->forget_callback(&first);
    EXPECT_FALSE(player->vmsg_is_playing()) << "its own callback forgotten: it stops";
    // The sentinel: a later playback's end, told by the same timer.
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &second));
    EXPECT_TRUE(uitest::pump_until([&] { return second.ends == 1; }));
    EXPECT_EQ(first.ends, 0);
}

TEST_F(VoiceMessages, AFileThatIsNoAudioFailsAtOnceAndNothingPlays) {
    const std::string text = folder / "note.amr";
    std::ofstream(text) << "#!AMR\nno audio";
    EXPECT_FALSE(player->vmsg_play(widen(text).c_str(), &first));
    EXPECT_EQ(first.ends, 1) << "told at once";
    EXPECT_FALSE(player->vmsg_is_playing());
}

class WithoutPlayLibrary : public PlayerTest {};

TEST_F(WithoutPlayLibrary, EveryCallReportsNothingPlaying) {
    const std::string amr = folder / "voice.amr";
    ASSERT_TRUE(fixtures::make_amr_tone(amr, 1, 440));
    end_counter callback;
    EXPECT_FALSE(player->vmsg_play(widen(amr).c_str(), &callback));
    EXPECT_FALSE(player->vmsg_is_playing());
    EXPECT_EQ(player->vmsg_get_duration(widen(amr).c_str()), 0);
    player->vmsg_stop();
    EXPECT_EQ(callback.ends, 0);
}

}  // namespace
