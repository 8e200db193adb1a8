// An outgoing voice call of the session manager to a sipp callee that echoes its RTP, with the
// play library on file devices: the tone the microphone file holds goes out, comes back from the
// echo and reaches the speaker file; the hang-up sends BYE.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>
#include <string>

#include "callpad_events.h"
#include "peers/sipp_peer.h"
#include "playlib/play_factory_impl.h"
#include "playlib/stream_player_impl.h"
#include "session_manager.h"
#include "sipua/codec_registry.h"
#include "sipua/sip_api_impl.h"
#include "sndio/local_backend.h"
#include "sndio/wav_io.h"
#include "temp_folder.h"
#include "uitest/ui_driver.h"
#include "voip_registrar.h"

namespace qel::callpad {
namespace {

using namespace std::chrono_literals;

// The strength of a frequency in samples (Goertzel), relative to their energy.
double tone_share(const std::vector<int16_t>& samples, double frequency, double rate) {
    const double w = 2 * M_PI * frequency / rate;
    double s1 = 0, s2 = 0, energy = 0;
    for (const int16_t v : samples) {
        const double s = v + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += double(v) * v;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy > 0 ? power / (energy * samples.size() / 2) : 0;
}

TEST(CallpadMediaCall, TheMicrophoneToneComesBackFromTheEchoToTheSpeaker) {
    TempFolder folder;
    const std::string microphone = folder / "microphone.wav";
    const std::string speaker = folder / "speaker.wav";
    const std::string tone = "ffmpeg -loglevel error -y -f lavfi -i \"sine=frequency=800:sample_rate=16000:duration=6\" "
                             "-ac 1 -c:a pcm_s16le " + microphone;
    ASSERT_EQ(std::system(tone.c_str()), 0);

    // The main thread is the UI thread before the SIP event thread hands anything over.
    UiLib::EventCenter events;
    events.PostEvent(0);
    ASSERT_TRUE(uitest::pump_posted());

    playlib::play_factory_impl play([&] {
        sndio::local_backend::options settings;
        settings.file = true;
        settings.input_wav = microphone;
        settings.output_wav = speaker;
        return std::make_unique<sndio::local_backend>(std::move(settings));
    });
    sipua::codec_registry::process().fill(playlib::codec_enumerator());

    const std::string media_port = std::to_string(devservice::free_udp_port());
    peers::sipp_peer callee(std::string(SIPUA_SIPP) + "/callee_echoes.xml", "",
                            {"-m", "2", "-rtp_echo", "-mp", media_port});
    ASSERT_TRUE(callee.started());

    sipua::sip_api_impl api;
    std::vector<int32_t> seen;
    UiLib::EventHandler on_event = [&](UiLib::EventArgs& args) {
        seen.push_back(int32_t(args.id));
    };
    events.RegisterEvent(EVT_PHONE_VOICE_CONNECTED, &on_event);
    events.RegisterEvent(EVT_PHONE_VOICE_ENDED, &on_event);
    {
        session_environment environment;
        environment.sip = &api;
        environment.play = &play;
        environment.events = &events;
        session_manager manager(std::move(environment));
        ASSERT_TRUE(manager.init_play_svc());
        manager.StartSipEventThread();
        ASSERT_TRUE(manager.sip_start());
        // The registration's server and user are the callee's (the phone window's flows dial).
        const sipua::sip_account account{"7", "x", 0, 0, "127.0.0.1", callee.port(), 100};
        const uint32_t registration = api.register_account(&account);
        ASSERT_NE(registration, 0u);

        // What the phone window's dial flow does: the session, then the dial.
        uint32_t line = 0;
        // Dialled once it takes the dial: the wait may look again after the state came.
        ASSERT_TRUE(uitest::pump_until([&] {
            if (line == 0) line = api.dial(registration, "100", 1);
            return line != 0;
        }))
            << "the line's registration took the dial";
        auto session = manager.make_session(line);
        session->number = session->dialled_number = L"100";
        ASSERT_TRUE(manager.add_session(std::move(session)));
        ASSERT_TRUE(uitest::pump_until([&] { return !seen.empty() && seen.back() == EVT_PHONE_VOICE_CONNECTED; }, 5000))
            << callee.trace();
        session_info& call = *manager.find_session(L"100");
        manager.start_media(call);
        // Two seconds of the echo mixed into the speaker, however late they came back.
        const auto* player = dynamic_cast<playlib::stream_player_impl*>(call.player());
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(uitest::pump_until([&] { return player->played() >= 2 * 48000; }, 30000)) << player->played();
        // As the phone window ends a call: the session (and its player and sender) first, then the
        // line, whose hang-up deletes the media queues the play library works on.
        manager.remove_session(L"100");
        EXPECT_TRUE(manager.hangup(line));
        EXPECT_TRUE(uitest::pump_until([&] { return callee.wait_exit(1ms) == 0; }, 5000)) << callee.output();
        EXPECT_EQ(callee.received("BYE").size(), 1u);
        manager.StopSipEventThread();
        manager.sip_quit();
    }
    events.RemoveEvent(EVT_PHONE_VOICE_CONNECTED, &on_event);
    events.RemoveEvent(EVT_PHONE_VOICE_ENDED, &on_event);

    // The file device writes each playback stream it opens to a file of its own (speaker.wav,
    // speaker-2.wav ...): the call's is the one that holds the most.
    std::optional<std::vector<int16_t>> heard;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().rfind("speaker", 0) != 0) continue;
        auto samples = sndio::read_mono16(entry.path().string(), 16000);
        if (samples && (!heard || samples->size() > heard->size())) heard = std::move(samples);
    }
    ASSERT_TRUE(heard.has_value()) << "no speaker file";
    ASSERT_GT(heard->size(), 16000u) << "a second or more reached the speaker";
    const std::vector<int16_t> later_half(heard->begin() + long(heard->size() / 2), heard->end());
    EXPECT_GT(tone_share(later_half, 800, 16000), 0.5) << "the echoed tone dominates what was played";
}

}  // namespace
}  // namespace qel::callpad
