/*
 * Plays short Opus and AMR tones through the voice-message player, whose sound goes into a WAV
 * file of the temporary folder, so the cases need no sound device. The fixture makes both tones
 * anew for each case. A case opens a file, plays it and follows the position, which stands at the
 * length once nothing plays. What was heard is judged afterwards by the tone's frequency in the
 * WAV file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "fast_clock.h"
#include "hang_guard.h"
#include "playlib/vmsg_api_impl.h"
#include "sndio/local_backend.h"
#include "sndio/wav_io.h"
#include "temp_folder.h"
#include "voice_files.h"

namespace playlib {
namespace {

using namespace std::chrono_literals;

class VoiceMessage : public ::testing::Test {
protected:
    VoiceMessage() {
        EXPECT_TRUE(fixtures::make_opus_tone(opus, 1.5, 440));
        EXPECT_TRUE(fixtures::make_amr_tone(amr, 4.5, 440));
    }

    // Members are built in this order: the three paths derive from the folder, and the player's
    // backend is opened with the last of them.
    TempFolder folder;
    const std::string opus = folder / "voice.opus";
    const std::string amr = folder / "voice.amr";
    const std::string speaker = folder / "speaker.wav";
    vmsg_api_impl vmsg{[this] {
        return std::make_unique<sndio::local_backend>(sndio::local_backend::options{true, {}, "", speaker});
    }};
};

TEST_F(VoiceMessage, OpensWhatGStreamerDecodesWithItsLength) {
    struct file_case {
        std::string path;
        int length_ms;
    };
    for (const file_case& c : {file_case{opus, 1500}, file_case{amr, 4500}}) {
        ASSERT_EQ(vmsg.open(c.path.c_str()), 0) << c.path;
        EXPECT_NEAR(vmsg.length_ms(), c.length_ms, 30) << c.path;
        EXPECT_EQ(vmsg.position_ms(), 0);
    }
}

TEST_F(VoiceMessage, RefusesWhatHoldsNoAudioAndKeepsNothingOpen) {
    const std::string text = folder / "note.amr";
    std::ofstream(text) << "#!AMR\nno audio at all";
    for (const char* path : {text.c_str(), "/nonexistent/voice.amr", "", static_cast<const char*>(nullptr)}) {
        // A good file is opened before each bad path, so the zero length and the refused play also
        // show that the failed open dropped it.
        ASSERT_EQ(vmsg.open(opus.c_str()), 0);
        EXPECT_EQ(vmsg.open(path), -1) << (path ? path : "null");
        EXPECT_EQ(vmsg.length_ms(), 0);
        EXPECT_EQ(vmsg.play(), -1);
    }
}

TEST_F(VoiceMessage, PlaysTheFileOnceIntoTheSpeakerAndStopsAtItsEnd) {
    {
        FastClock fast(20);
        ASSERT_EQ(vmsg.open(opus.c_str()), 0);
        ASSERT_EQ(vmsg.play(), 0);
        EXPECT_LT(vmsg.position_ms(), vmsg.length_ms());
        const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(5s);
        while (vmsg.position_ms() < vmsg.length_ms() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(vmsg.position_ms(), vmsg.length_ms());
        vmsg.stop();
    }
    std::optional<std::vector<int16_t>> out = sndio::read_mono16(speaker, 48000);
    // The tone lasts 1.5 s, about 72000 samples at 48000 Hz; more than one second must have
    // arrived before its frequency is judged.
    ASSERT_TRUE(out && out->size() > 48000u);
    EXPECT_NEAR(fixtures::tone_frequency(*out, 48000), 440, 10);
}

TEST_F(VoiceMessage, StopEndsThePlaybackAtOnce) {
    ASSERT_EQ(vmsg.open(amr.c_str()), 0);
    ASSERT_EQ(vmsg.play(), 0);
    vmsg.stop();
    EXPECT_EQ(vmsg.position_ms(), vmsg.length_ms()) << "nothing plays after stop";
    EXPECT_EQ(vmsg.play(), 0) << "a stopped file plays again from its start";
    EXPECT_LT(vmsg.position_ms(), vmsg.length_ms());
}

}  // namespace
}  // namespace playlib
