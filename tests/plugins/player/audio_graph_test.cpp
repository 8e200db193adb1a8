#include <fstream>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iterator>

#include "end_read_hold.h"
#include "fast_clock.h"
#include "own_process.h"
#include "player/audio_graph.h"
#include "player/vmsg_player.h"
#include "hang_guard.h"
#include "player_fixture.h"
#include "sndio/wav_io.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"

namespace {

// The speaker's clock runs 20 times faster than the real one, so that its 10 s limit for a file's
// first audio passes quickly; the decoder runs on the real one.
class AudioGraph : public PlayerTest {
protected:
    AudioGraph() : AudioGraph(20) {}
    explicit AudioGraph(int clock_factor) : fast{clock_factor} { EXPECT_TRUE(fixtures::make_amr_tone(amr, 1.5, 440)); }

    const std::string amr = folder / "voice.amr";
    FastClock fast;
    end_counter first;
    end_counter second;
    end_counter sentinel;

    // A later playback of the file played to its end: any end told of an earlier one came first.
    void play_sentinel_to_its_end() {
        sentinel.ends = 0;
        ASSERT_TRUE(player->play_file(widen(amr).c_str(), &sentinel));
        ASSERT_TRUE(uitest::pump_until([&] { return sentinel.ends == 1; }));
    }
    // Until the speaker's clock has moved past the file's length (1.5 s) and some.
    bool pump_past_the_files_length() {
        const auto start = winport::clock().steady_now();
        return uitest::pump_until([&] { return winport::clock().steady_now() - start > std::chrono::seconds(3); });
    }
};

// Where the speaker must hear the file, its clock keeps the real pace: at 20 times a loaded machine's
// decoder may start after the speaker's 10 s for the first audio have passed.
class AudioHeard : public AudioGraph {
protected:
    AudioHeard() : AudioGraph(1) {}
};

TEST_F(AudioHeard, PlaysTheAmrFileIntoTheSpeakerAndTellsItsEnd) {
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
        {"replaced by another callback's file", true, false, 1, 1},
        {"stopped by the caller", false, true, 0, 0},
    };
    for (const order_case& c : cases) {
        first.ends = second.ends = 0;
        ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first)) << c.name;
        if (c.second_file) {
            ASSERT_TRUE(player->play_file(widen(amr).c_str(), &second));
        }
        if (c.stopped) player->stop();
        if (c.first_ends + c.second_ends > 0) {
            ASSERT_TRUE(uitest::pump_until([&] { return first.ends + second.ends > 0; })) << c.name;
        }
        play_sentinel_to_its_end();
        EXPECT_EQ(first.ends, c.first_ends) << c.name;
        EXPECT_EQ(second.ends, c.second_ends) << c.name;
    }
}

TEST_F(AudioGraph, PauseAndRunGoOnAndStopHolds) {
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first));
    player->pause();
    ASSERT_TRUE(pump_past_the_files_length());
    EXPECT_EQ(first.ends, 0) << "paused past the file's length";
    player->stop();
    player->run();
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "run goes on to the end";
}

TEST_F(AudioGraph, AFileThatCannotBeOpenedFailsAndIsNeverTold) {
    EXPECT_FALSE(player->play_file(widen(folder / "missing.amr").c_str(), &first));
    EXPECT_FALSE(player->play_file(L"", &first));
    // Sentinel: a playback started after both ends before this check.
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &second));
    ASSERT_TRUE(uitest::pump_until([&] { return second.ends == 1; }));
    EXPECT_EQ(first.ends, 0);
}

TEST_F(AudioGraph, AFileThatHoldsNoAudioEndsItsPlaybackOnce) {
    const std::string text = folder / "note.amr";
    std::ofstream(text) << "not audio";
    ASSERT_TRUE(player->play_file(widen(text).c_str(), &first));
    ASSERT_TRUE(uitest::pump_until([&] { return first.ends == 1; }));
    // Sentinel: a later playback's end comes after any second end of the first.
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &second));
    ASSERT_TRUE(uitest::pump_until([&] { return second.ends == 1; }));
    EXPECT_EQ(first.ends, 1);
}

// A file whose decoder gets no data (a named pipe the test holds open without writing) is
// played from the UI thread without holding it: play_file returns before the first byte.
class StalledFile : public AudioGraph {
protected:
    StalledFile() : StalledFile(20) {}
    explicit StalledFile(int clock_factor) : AudioGraph(clock_factor) {
        EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Read and write, so that neither this open nor the player's waits for the other end.
        writer = open(pipe.c_str(), O_RDWR);
        EXPECT_GE(writer, 0);
    }
    ~StalledFile() override { close_writer(); }

    void close_writer() {
        if (writer >= 0) close(writer);
        writer = -1;
    }

    const std::string pipe = folder / "stalled.amr";
    int writer = -1;
};

class StalledFileHeard : public StalledFile {
protected:
    StalledFileHeard() : StalledFile(1) {}
};

TEST_F(StalledFileHeard, PlaysOnceTheDataComes) {
    ASSERT_TRUE(player->play_file(widen(pipe).c_str(), &first));
    std::ifstream in(amr, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close_writer();
    ASSERT_TRUE(uitest::pump_until([&] { return first.ends == 1; }, 20000));
    player->stop();
    std::optional<std::vector<int16_t>> out = sndio::read_mono16(speaker, 48000);
    ASSERT_TRUE(out);
    EXPECT_NEAR(fixtures::tone_frequency(*out, 48000), 440, 15);
}

TEST_F(StalledFile, EndsWhenNoAudioCameWithinTenSecondsOfTheSpeakersClock) {
    ASSERT_TRUE(player->play_file(widen(pipe).c_str(), &first));
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; }, 20000));
}

// Letting go of a playback whose decoder waits on the silent pipe (a second play_file, the
// release of the interface that started it) returns while the pipe stays open and silent; the
// next file plays.
TEST_F(StalledFile, LettingItGoDoesNotWaitForItsRead) {
    struct let_go_case {
        const char* name;
        bool by_release;
    };
    for (const let_go_case c : {let_go_case{"a second play_file", false}, let_go_case{"a release", true}}) {
        second.ends = 0;
        if (c.by_release) {
            void* other = nullptr;
            ASSERT_TRUE(plugin->query_interface(&other, L"player_interface"));
            auto* starter = static_cast<qel::player::player_interface*>(other);
            ASSERT_TRUE(starter->play_file(widen(pipe).c_str(), &first));
            starter->release();
        } else {
            ASSERT_TRUE(player->play_file(widen(pipe).c_str(), &first)) << c.name;
        }
        ASSERT_TRUE(player->play_file(widen(amr).c_str(), &second)) << c.name;
        EXPECT_TRUE(uitest::pump_until([&] { return second.ends == 1; })) << c.name;
    }
    EXPECT_EQ(first.ends, 1) << "told once, of the end the second callback's file brought";
}

// An Ogg file's demuxer reads the file's last pages for its length before it plays from the start,
// and audio of those pages can reach the sink first. The hold makes that order certain whenever
// the demuxer looks near the end (not at every start): the speaker must begin with the first tone.
class AudioReadNearTheEnd : public AudioGraph {
protected:
    AudioReadNearTheEnd() : AudioGraph(2) {
        EXPECT_TRUE(fixtures::make_opus_tone_with_end(opus, 6, 440, 0.5, 3000));
    }
    const std::string opus = folder / "voice.opus";
};

TEST_F(AudioReadNearTheEnd, IsNotPlayedBeforeTheStart) {
    end_read_hold hold(speaker);
    // An attempt whose demuxer did not look near the end is let go once it has sought back; the
    // hold itself gives up after its guard when what the demuxer pushed never reaches the sink.
    for (int attempt = 0; attempt < 20 && hold.forced() == 0; ++attempt) {
        end_counter ended;
        const int seen = hold.seeks_back();
        ASSERT_TRUE(player->play_file(widen(opus).c_str(), &ended));
        ASSERT_TRUE(uitest::pump_until([&] { return hold.seeks_back() > seen; }, 2 * hang_guard::limit_ms(0)));
        if (hold.forced() > 0) {
            ASSERT_TRUE(uitest::pump_until([&] { return ended.ends == 1; }));
        }
        player->stop();
    }
    ASSERT_GT(hold.forced(), 0) << "the demuxer never looked near the end";
    std::optional<std::vector<int16_t>> out = sndio::read_mono16(speaker, 48000);
    ASSERT_TRUE(out);
    // The first 10 ms that sound (the speaker's silence left out): the end's 3000 Hz counts
    // seven times the crossings of 440 Hz.
    std::vector<int16_t> first_sound;
    for (int16_t sample : *out)
        if (sample != 0 && first_sound.size() < 480) first_sound.push_back(sample);
    ASSERT_EQ(first_sound.size(), 480u);
    EXPECT_NEAR(fixtures::tone_frequency(first_sound, 48000), 440, 100);
}

// Each conversation view holds an interface object of its own: what one of them does reaches
// only the playback it started, so a view closing or stopping leaves another's voice playing to
// its end, and forgetting a callback ends only its own playback.
TEST_F(AudioGraph, OnlyTheObjectThatStartedAPlaybackEndsIt) {
    void* found = nullptr;
    ASSERT_TRUE(plugin->query_interface(&found, L"player_interface"));
    auto* other = static_cast<qel::player::player_interface*>(found);
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &first));
    other->pause();
    other->stop();
    other->vmsg_stop();
    other->forget_callback(&second);
    other->release();
    EXPECT_TRUE(uitest::pump_until([&] { return first.ends == 1; })) << "another object's calls left it playing";

    // The starter's own release ends it untold.
    ASSERT_TRUE(plugin->query_interface(&found, L"player_interface"));
    auto* starter = static_cast<qel::player::player_interface*>(found);
    ASSERT_TRUE(starter->play_file(widen(amr).c_str(), &second));
    starter->release();
    play_sentinel_to_its_end();
    EXPECT_EQ(second.ends, 0);

    // A forgotten callback is never told, whichever object forgets it.
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &second));
    ASSERT_TRUE(plugin->query_interface(&found, L"player_interface"));
    static_cast<qel::player::player_interface*>(found)->forget_callback(&second);
    static_cast<qel::player::player_interface*>(found)->release();
    play_sentinel_to_its_end();
    EXPECT_EQ(second.ends, 0);
    EXPECT_EQ(first.ends, 1);
}

}  // namespace

namespace {

class PlayersMadeOnlyByPlaying : public AudioGraph {};

// Only playing makes a player and its window: the calls that end, stop or ask about a playback,
// and the objects that go as the program ends (a conversation's controls forgetting their
// callbacks, the interface's release), make none. Counted in a process of the case's own, as an
// earlier case of the run made both players.
TEST_F(PlayersMadeOnlyByPlaying, EndingForgettingAndAskingMakeNoPlayer) {
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
        EXPECT_EQ(run_current_test_alone(), 0) << "the case in a process of its own";
        return;
    }
    end_counter& callback = first;
    void* found = nullptr;
    ASSERT_TRUE(plugin->query_interface(&found, L"player_interface"));
    auto* other = static_cast<qel::player::player_interface*>(found);
    for (qel::player::player_interface* object : {player, other}) {
        object->forget_callback(&callback);
        object->pause();
        object->stop();
        object->run();
        object->vmsg_stop();
        EXPECT_FALSE(object->vmsg_is_playing());
    }
    other->release();
    EXPECT_EQ(qel::player::audio_graph::made(), nullptr);
    EXPECT_EQ(qel::player::vmsg_player::made(), nullptr);

    // Playing makes the graph, as the check above would have seen.
    ASSERT_TRUE(player->play_file(widen(amr).c_str(), &callback));
    EXPECT_NE(qel::player::audio_graph::made(), nullptr);
    EXPECT_TRUE(uitest::pump_until([&] { return callback.ends == 1; }));
}

}  // namespace
