#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "hang_guard.h"
#include "peers/pulse_peer.h"
#include "playlib/play_factory_impl.h"
#include "playlib/wave_player_impl.h"
#include "readings_clock.h"
#include "sndio/local_backend.h"
#include "winport/clock.h"

namespace playlib {
namespace {

using namespace std::chrono_literals;
const std::string callin = std::string(SOUND_FOLDER) + "/callin.wav";
// callin.wav: 1.2 s at 8000 Hz.
constexpr auto callin_length = 1200ms;

// Waits (real time, bounded) until the player's state is `playing`.
bool wait_playing(const wave_player_impl& player, bool playing, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    while (player.playing() != playing) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class WavePlayer : public ::testing::Test {
protected:
    WavePlayer() {
        engine = std::make_shared<audio_engine>(
            std::make_unique<sndio::local_backend>(sndio::local_backend::options{}));
        player = new wave_player_impl(engine);
    }
    ~WavePlayer() override { player->release(); }

    // Every thread that reads it is a device's block pump: once each has read the moved clock
    // more often than the blocks it had to catch up, each has played them all and waits.
    bool blocks_played(int due) const {
        const auto limit = std::chrono::steady_clock::now() + hang_guard::limit(5s);
        while (manual.readers(1) == 0 || manual.readers(due + 2) < manual.readers(1)) {
            if (std::chrono::steady_clock::now() >= limit) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    ReadingsClock manual;
    winport::ScopedClock scope{manual};
    std::shared_ptr<audio_engine> engine;
    wave_player_impl* player;
};

TEST_F(WavePlayer, PlaysTheFileOnceForItsLengthOnTheNullDevice) {
    ASSERT_TRUE(player->load(callin.c_str()));
    ASSERT_TRUE(player->play(0));
    EXPECT_TRUE(player->playing());
    // Blocks of 20 ms: the one that holds the end is the 60th.
    manual.advance(59 * 20ms);
    manual.recount();
    ASSERT_TRUE(blocks_played(59));
    EXPECT_TRUE(player->playing());
    manual.advance(20ms);
    EXPECT_TRUE(wait_playing(*player, false));
    static_assert(callin_length == 60 * 20ms);
}

TEST_F(WavePlayer, ANonZeroValueLoopsUntilStopped) {
    ASSERT_TRUE(player->load(callin.c_str()));
    ASSERT_TRUE(player->play(30));
    manual.advance(200 * 20ms);
    manual.recount();
    ASSERT_TRUE(blocks_played(200));
    EXPECT_TRUE(player->playing());
    player->stop();
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(player->play(0)) << "a stopped player starts again";
}

TEST_F(WavePlayer, RefusesFilesItCannotPlay) {
    EXPECT_FALSE(player->play(0)) << "nothing loaded";
    EXPECT_FALSE(player->load("/nonexistent/callin.wav"));
    EXPECT_FALSE(player->load(nullptr));
    EXPECT_FALSE(player->load((std::string(SOUND_FOLDER) + "/..").c_str()));
    EXPECT_FALSE(player->play(0));
}

TEST(WavePlayerOnPulse, PlaysTheFileThroughAPrivateServersNullSinkForItsLength) {
    peers::pulse_peer server;
    ASSERT_TRUE(server.started()) << server.output();
    play_factory_impl factory([] { return sndio::open_sound_backend(); });
    setenv("QEL_SOUND", "pulse", 1);
    ASSERT_EQ(factory.init(257), 0);
    unsetenv("QEL_SOUND");
    auto* player = static_cast<wave_player_impl*>(factory.new_wave_player());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->load(callin.c_str()));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(player->play(0));
    EXPECT_TRUE(wait_playing(*player, false, 10s));
    const auto took = std::chrono::steady_clock::now() - start;
    // The server takes the samples at its pace: a few blocks go ahead into its buffer.
    EXPECT_GE(took, callin_length - 200ms);
    EXPECT_LE(took, callin_length + 3s);
    player->release();
}

}  // namespace
}  // namespace playlib
