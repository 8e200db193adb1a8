#include <fstream>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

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
    // The end is looked for by a timer of the window: a further pass, had it been left running,
    // is due before this one.
    ASSERT_TRUE(uitest::pump_past_timer(200));
    EXPECT_EQ(first.ends, 1) << "told once";
}

TEST_F(VoiceMessages, TheDurationIsReadWithoutStoppingWhatPlays) {
    const std::string long_opus = folder / "long.opus";
    ASSERT_TRUE(fixtures::make_opus_tone(long_opus, 30, 440));
    ASSERT_TRUE(player->vmsg_play(widen(long_opus).c_str(), &first));
    EXPECT_TRUE(uitest::pump_until([&] { return player->vmsg_get_duration(widen(amr).c_str()) == 4; }))
        << "4.5 s in whole seconds";
    EXPECT_TRUE(player->vmsg_is_playing());
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "the playback went on to its end";
    EXPECT_EQ(player->vmsg_get_duration(widen(folder / "missing.amr").c_str()), 0);
    // Sentinel: lengths are read in turn, so the missing file's read was done before this one's.
    ASSERT_TRUE(uitest::pump_until([&] { return player->vmsg_get_duration(widen(opus).c_str()) == 1; }));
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
    // Sentinel: lengths are read in turn behind the opens, so the stopped playback's open came
    // back before this length did.
    ASSERT_TRUE(uitest::pump_until([&] { return player->vmsg_get_duration(widen(opus).c_str()) == 1; }));
    EXPECT_FALSE(player->vmsg_is_playing()) << "an open that comes back after the stop plays nothing";
    // The end is looked for by a timer of the window: its passes due by then have run.
    ASSERT_TRUE(uitest::pump_past_timer(200));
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

// Two conversation views, an interface object each: a view's stops reach only its own voice,
// and a sound of another view, through either engine, ends the one that plays with its end told.
TEST_F(VoiceMessages, OnlyTheStarterStopsItAndAnotherViewsSoundEndsItTold) {
    void* found = nullptr;
    ASSERT_TRUE(plugin->query_interface(&found, L"player_interface"));
    auto* other = static_cast<qel::player::player_interface*>(found);
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &first));
    other->vmsg_stop();
    other->stop();
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "another object's stops left it playing";

    first.ends = 0;
    ASSERT_TRUE(player->vmsg_play(widen(amr).c_str(), &first));
    ASSERT_TRUE(other->play_file(widen(opus).c_str(), &second));
    EXPECT_EQ(first.ends, 1) << "the audio graph's sound ended the voice message";
    EXPECT_FALSE(player->vmsg_is_playing());
    ASSERT_TRUE(player->vmsg_play(widen(amr).c_str(), &first));
    EXPECT_EQ(second.ends, 1) << "the voice message ended the audio graph's sound";
    other->release();
}

TEST_F(VoiceMessages, AFileThatIsNoAudioEndsItsPlaybackOnceAndNothingPlays) {
    const std::string text = folder / "note.amr";
    std::ofstream(text) << "#!AMR\nno audio";
    ASSERT_TRUE(player->vmsg_play(widen(text).c_str(), &first));
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "its playback ends, told";
    EXPECT_FALSE(player->vmsg_is_playing());
    // Sentinel: a later playback's end comes after any second end of the first.
    ASSERT_TRUE(player->vmsg_play(widen(opus).c_str(), &second));
    ASSERT_TRUE(uitest::pump_until([&] { return second.ends == 1; }));
    EXPECT_EQ(first.ends, 1) << "told once";
}

// A voice message whose decoder gets no data (a named pipe the test holds open and writes only
// once the call returned): neither playing it nor reading its length holds the UI thread.
class StalledVoiceMessage : public VoiceMessages {
protected:
    StalledVoiceMessage() {
        EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Read and write, so that neither this open nor the player's waits for the other end.
        writer = open(pipe.c_str(), O_RDWR);
        EXPECT_GE(writer, 0);
    }
    ~StalledVoiceMessage() override { close_writer(); }

    // The tone written, then the end of the file, once the player's read opened the pipe. Data
    // left in the pipe once no reader holds it is lost, so only a read begun before gets it.
    void write_tone_and_close() {
        ASSERT_TRUE(uitest::pump_until([&] { return open_ends() == 2; })) << "the player's read opened it";
        std::ifstream in(opus, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close_writer();
    }
    void close_writer() {
        if (writer >= 0) close(writer);
        writer = -1;
    }
    // The pipe's ends open in this process: the test's and the player's.
    int open_ends() const {
        int ends = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            std::error_code unreadable;
            if (std::filesystem::read_symlink(entry.path(), unreadable) == std::filesystem::path(pipe)) ++ends;
        }
        return ends;
    }

    const std::string pipe = folder / "stalled.opus";
    int writer = -1;
};

TEST_F(StalledVoiceMessage, PlayReturnsBeforeTheFirstByteAndTheToneWrittenAfterwardsPlays) {
    ASSERT_TRUE(player->vmsg_play(widen(pipe).c_str(), &first));
    EXPECT_TRUE(player->vmsg_is_playing()) << "on its way";
    write_tone_and_close();
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; }));
}

TEST_F(StalledVoiceMessage, TheLengthIsReadFromTheDataWrittenAfterTheCallReturned) {
    EXPECT_EQ(player->vmsg_get_duration(widen(pipe).c_str()), 0) << "not known yet";
    write_tone_and_close();
    EXPECT_TRUE(uitest::pump_until([&] { return player->vmsg_get_duration(widen(pipe).c_str()) == 1; }));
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
