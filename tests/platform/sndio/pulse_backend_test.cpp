/*
 * Tests open_sound_backend and the backends it gives: PulseAudio against a server that the fixture
 * starts, ALSA, and the fall-backs between them. The choice is steered by environment variables,
 * so each test puts its scoped_variable objects in place before it opens a backend, and the old
 * values return when the scope ends. Streams here run in real time, so the tests wait for a
 * minimum of blocks and do not compare exact counts.
 */
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "block_recorder.h"
#include "peers/pulse_peer.h"
#include "sndio/sound_backend.h"
#include "temp_folder.h"

namespace sndio {
namespace {

// Plain names compare with a single == and are printed whole when a test fails.
std::vector<std::string> names(const std::vector<device_info>& devices) {
    std::vector<std::string> out;
    for (const device_info& d : devices) out.push_back(d.name);
    return out;
}

// Sets an environment variable for a scope (unset when `value` is null), restoring the old one.
class scoped_variable {
public:
    scoped_variable(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, because the pointer from getenv may no longer be valid
        // after the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was not set is removed again; leaving it set but empty would be a different
    // state for whoever reads it next.
    ~scoped_variable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class PulseBackend : public ::testing::Test {
protected:
    // This check sits in SetUp because ASSERT_TRUE returns from the function and so cannot be used
    // in a constructor. When it fails, gtest skips the test body and the server's output explains
    // why.
    void SetUp() override { ASSERT_TRUE(server.started()) << server.output(); }

    peers::pulse_peer server;
    // In force from before SetUp until the fixture is destroyed, so every backend opened in a
    // fixture test is asked for by this name.
    scoped_variable choice{"QEL_SOUND", "pulse"};
};

TEST_F(PulseBackend, ListsSinksAndSourcesWithoutMonitorsAndKeepsTheServersVolumes) {
    notice_counter notices;  // outlives the backend that calls it
    std::unique_ptr<sound_backend> backend = open_sound_backend();
    // Stops here if another backend was chosen, since the device names below exist only on the
    // test's server.
    ASSERT_STREQ(backend->name(), "pulse");
    EXPECT_EQ(names(backend->devices(device_kind::playback)), std::vector<std::string>{"test_sink"});
    EXPECT_EQ(names(backend->devices(device_kind::capture)), std::vector<std::string>{"test_source"});

    // Registered before the first change, so the count starts from 0 and the volume's notice
    // cannot be missed.
    backend->on_change(notices.callback());
    ASSERT_TRUE(backend->set_volume(device_kind::playback, "test_sink", 40));
    EXPECT_TRUE(notices.wait_more_than(0)) << "the server reports the change";
    EXPECT_EQ(backend->volume(device_kind::playback, "test_sink"), 40);
    EXPECT_EQ(backend->volume(device_kind::playback, ""), 40) << "the default sink";
    ASSERT_TRUE(backend->set_mute(device_kind::capture, "test_source", true));
    EXPECT_EQ(backend->muted(device_kind::capture, "test_source"), true);
    EXPECT_EQ(backend->muted(device_kind::playback, "test_sink"), false);

    EXPECT_FALSE(backend->set_volume(device_kind::playback, "test_sink", 101));
    EXPECT_EQ(backend->volume(device_kind::playback, "test_sink"), 40);
    EXPECT_EQ(backend->volume(device_kind::playback, "no_sink"), std::nullopt);
    EXPECT_FALSE(backend->set_mute(device_kind::playback, "no_sink", true));
}

TEST_F(PulseBackend, StreamsMoveBlocksThroughTheNullDevices) {
    std::unique_ptr<sound_backend> backend = open_sound_backend();
    // Declared before the streams that call them, so the streams are closed first.
    block_recorder captured, played;
    auto capture = backend->open_capture("test_source", {16000, 320}, captured.capture());
    auto playback = backend->open_playback("", {48000, 960}, played.playback(100));
    ASSERT_NE(capture, nullptr);
    ASSERT_NE(playback, nullptr);
    // Both formats have blocks of 20 ms, so ten blocks are about 200 ms of sound, well inside the
    // recorder's limit of five seconds.
    EXPECT_TRUE(captured.wait_blocks(10));
    EXPECT_TRUE(played.wait_blocks(10));
    // Blocks arrive whole, so the total is a multiple of 320 however many have come by now.
    EXPECT_EQ(captured.samples().size() % 320, 0u);
    EXPECT_EQ(backend->open_playback("no_sink", {8000, 160}, played.playback(0)), nullptr);
}

TEST(SoundBackendChoice, TheVariableChoosesAndAMissingServerFallsBack) {
    // Points at a socket that does not exist, so that a PulseAudio server running on the machine
    // cannot change the outcome of a row.
    scoped_variable no_server("PULSE_SERVER", "unix:/nonexistent/qel-no-pulse");
    // ALSA's whole configuration is the test's: a default device that plays (to nothing), or one
    // on a card the machine does not have, whatever cards this machine has.
    TempFolder folder;
    const std::string card = folder / "card.conf";
    const std::string no_card = folder / "no_card.conf";
    std::ofstream(card) << "pcm.!default { type null }\n";
    std::ofstream(no_card) << "pcm.!default { type hw card 31 }\n";
    struct row {
        const char* choice;
        const std::string* alsa_config;
        const char* backend;
        const char* line;  // what the choice says on standard error, if anything
    };
    // A backend asked for by name can be kept without a card, as `alsa` over no_card shows. With
    // no server, `pulse` goes to the null device and not to ALSA, even though the card
    // configuration would play. For an unknown value the message gives its length and not its
    // text: `bogus` has 5 characters.
    const row rows[] = {
        {"null", &card, "null", nullptr},
        {"file", &card, "file", nullptr},
        {"alsa", &no_card, "alsa", nullptr},
        {"pulse", &card, "null", "no PulseAudio server answers; sound goes to the null device"},
        {"", &card, "alsa", nullptr},
        {"", &no_card, "null", "ALSA has no sound card; sound goes to the null device"},
        {"bogus", &card, "null", "unknown QEL_SOUND value (5 characters)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.choice) + " over " + *r.alsa_config);
        scoped_variable choice("QEL_SOUND", r.choice);
        scoped_variable alsa("ALSA_CONFIG_PATH", r.alsa_config->c_str());
        // The capture covers only the opening, so `said` holds what the choice itself printed.
        testing::internal::CaptureStderr();
        std::unique_ptr<sound_backend> backend = open_sound_backend();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(backend->name(), r.backend);
        if (r.line) {
            EXPECT_NE(said.find(std::string("sndio: ")), std::string::npos) << said;
            EXPECT_NE(said.find(r.line), std::string::npos) << said;
        } else {
            // A row without a line must stay silent: even the prefix of the backend's messages may
            // not appear.
            EXPECT_EQ(said.find("sndio: "), std::string::npos) << said;
        }
        EXPECT_FALSE(backend->devices(device_kind::playback).empty()) << "some device to play to";
    }
}

TEST(AlsaBackend, ListsTheDefaultFirstAndPlaysToItsNullDevice) {
    scoped_variable choice("QEL_SOUND", "alsa");
    std::unique_ptr<sound_backend> backend = open_sound_backend();
    const std::vector<std::string> playback = names(backend->devices(device_kind::playback));
    ASSERT_FALSE(playback.empty());
    EXPECT_EQ(playback.front(), "default");
    // Whether ALSA names a null device depends on the machine's configuration, so its absence
    // skips the rest and is no failure.
    if (std::find(playback.begin(), playback.end(), "null") == playback.end())
        GTEST_SKIP() << "ALSA names no null device here";
    block_recorder played;
    auto stream = backend->open_playback("null", {8000, 160}, played.playback(5));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(played.wait_blocks(3));
    // The volume is set and read back while the stream is still open.
    EXPECT_TRUE(backend->set_volume(device_kind::playback, "null", 30));
    EXPECT_EQ(backend->volume(device_kind::playback, "null"), 30);
}

}  // namespace
}  // namespace sndio
