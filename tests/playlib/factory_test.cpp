/*
 * Checks what the play library offers to its host: the codec list, the factory's life cycle and
 * the symbols of the built shared object. The first three tests use the code linked into the test,
 * with scripted devices instead of real ones. The last goes through the library file, first with
 * the loader and then with dlopen, so it also covers what is exported.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "playlib/play_factory_impl.h"
#include "sipua/codec_registry.h"
#include "sipua/play_loader.h"
#include "sipua/rtp_session_impl.h"
#include "sipua/sip_message.h"
#include "sndio/local_backend.h"

namespace playlib {
namespace {

// The script is captured by value because the opener outlives this call, and a reference to the
// default argument would dangle. Each opening parses the script again and yields a separate
// backend.
play_factory_impl::backend_opener null_devices(const std::string& script = "") {
    return [script] {
        sndio::local_backend::options settings;
        settings.devices = sndio::parse_device_script(script);
        return std::make_unique<sndio::local_backend>(std::move(settings));
    };
}

TEST(PlayCodecs, TheEnumeratorListsPcmuPcmaAndOpusAndH264) {
    play_factory_impl factory(null_devices());
    auto* enumerator =
        static_cast<sipua::if_codec_enumerator*>(factory.object_by_id(sipua::codec_enumerator_id));
    ASSERT_NE(enumerator, nullptr);
    const sipua::codec_record* records[100] = {};
    ASSERT_EQ(enumerator->enumerate(sipua::codec_kind_audio, records), 3);
    struct expected {
        uint32_t id;
        uint32_t payload_type;
        std::string name;
        uint32_t clock;
        std::string parameters;
    };
    // Each id spells the codec's name in ASCII with the first letter in the highest byte: 0x50,
    // 0x43, 0x4D, 0x55 are P, C, M, U. Row order matters too, as records are compared by index.
    const expected rows[] = {{0x50434D55, 0, "PCMU", 8000, ""},
                             {0x50434D41, 8, "PCMA", 8000, ""},
                             {0x4F505553, 111, "OPUS", 48000, "useinbandfec=1"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i]->codec_id, rows[i].id);
        EXPECT_EQ(records[i]->payload_type, rows[i].payload_type);
        EXPECT_EQ(records[i]->name, rows[i].name);
        EXPECT_EQ(records[i]->clock_rate, rows[i].clock);
        // A codec without parameters may hold a null pointer, which is read here as an empty
        // string. The expected side is a std::string, so the text is compared and not the address.
        EXPECT_EQ(records[i]->parameters ? records[i]->parameters : "", rows[i].parameters);
        EXPECT_EQ(records[i]->enabled, 1u);
    }
    // The same array is reused, so records[0] now holds the video codec and the entries after it
    // are left from the audio call.
    ASSERT_EQ(enumerator->enumerate(sipua::codec_kind_video, records), 1);
    EXPECT_EQ(records[0]->codec_id, 0x48323634u);
    EXPECT_EQ(records[0]->payload_type, 96u);
    EXPECT_STREQ(records[0]->name, "H264");
    EXPECT_EQ(records[0]->clock_rate, 90000u);
    EXPECT_STREQ(records[0]->parameters, "packetization-mode=1");
}

// The offer names the codec in lower case under payload type 96, while the library lists it in
// upper case under 111. A match therefore cannot rest on the number or on exact spelling, and the
// answer carries the library's spelling.
TEST(PlayCodecs, APeersLowerCaseOpusOfferMeetsTheLibrarysOpus) {
    const std::string invite =
        "INVITE sip:alice@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:5060\r\nFrom: <sip:bob@127.0.0.1>;tag=1\r\n"
        "To: <sip:alice@127.0.0.1>\r\nCall-ID: opus-offer\r\nCSeq: 1 INVITE\r\nContent-Type: application/sdp\r\n"
        "Content-Length: 112\r\n\r\nv=0\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 7000 RTP/AVP 96\r\n"
        "a=rtpmap:96 opus/48000/2\r\na=fmtp:96 useinbandfec=1\r\n";
    bool valid = false;
    sipua::sip_message* message = sipua::sip_message::parse({}, invite.data(), invite.size(), valid);
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(valid);
    sipua::codec_registry registry;
    registry.fill(codec_enumerator());
    sipua::rtp_session_impl session(registry);
    ASSERT_TRUE(session.set_remote_description(message->media()));
    // The message is let go before gathering, so the session has to answer from what it kept of
    // the remote description.
    message->release();
    ASSERT_EQ(session.gather(), 1);
    const sipua::sip_media_pair& answer = session.build_local_description();
    ASSERT_EQ(answer.audio->format_count(), 1u) << "only the common codec";
    EXPECT_STREQ(answer.audio->format_at(0).name.c_str(), "OPUS");
}

TEST(PlayFactory, ObjectsComeAfterInitAndTheDeviceManagerKnowsTheDevices) {
    play_factory_impl factory(null_devices("out:Speakers;out:Headset;in:Microphone"));
    EXPECT_EQ(factory.new_stream_player(), nullptr);
    EXPECT_EQ(factory.object_by_id(sipua::device_manager_id), nullptr);
    // A refused version returns a negative value and leaves the factory without objects, yet a
    // later init with an accepted one still succeeds.
    EXPECT_LT(factory.init(256), 0);
    EXPECT_EQ(factory.new_wave_player(), nullptr);

    ASSERT_EQ(factory.init(257), 0);
    auto* devices = static_cast<sipua::if_device_manager*>(factory.object_by_id(sipua::device_manager_id));
    ASSERT_NE(devices, nullptr);
    EXPECT_TRUE(devices->use_speaker("Headset"));
    EXPECT_TRUE(devices->use_speaker(""));
    // Names are looked up by direction: the microphone exists in the script, but only as an input.
    // An empty speaker name is accepted, while an unknown name is refused.
    EXPECT_FALSE(devices->use_speaker("Microphone"));
    EXPECT_TRUE(devices->use_microphone("Microphone"));
    EXPECT_FALSE(devices->use_microphone("Nowhere"));
    EXPECT_EQ(factory.object_by_id(0x1234), nullptr);
    EXPECT_EQ(factory.new_video_render(nullptr), nullptr) << "a render needs a window";

    sipua::if_stream_player* player = factory.new_stream_player();
    sipua::if_stream_sender* sender = factory.new_stream_sender();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(sender, nullptr);
    EXPECT_FALSE(player->run(nullptr));
    EXPECT_FALSE(sender->run(nullptr));
    // Each object answers only for its own kind of statistics, so a player returns null for the
    // sender's id.
    EXPECT_EQ(player->query(sipua::sender_statistics_id), nullptr);
    EXPECT_NE(player->query(sipua::player_statistics_id), nullptr);
    EXPECT_FALSE(sender->set_camera(-1, nullptr));
    factory.shutdown();
    EXPECT_EQ(factory.new_stream_sender(), nullptr);
    // Objects made before the shutdown still work and release.
    player->stop();
    player->release();
    sender->release();
}

TEST(PlayLibrary, TheSharedLibraryExportsTheFactoryAndTheVoiceMessageObject) {
    sipua::play_loader loader;
    sipua::codec_registry registry;
    ASSERT_TRUE(loader.load(PLAY_LIBRARY_FOLDER, registry));
    ASSERT_EQ(registry.audio_count(), 3u);
    EXPECT_STREQ(registry.audio(2).name, "OPUS");
    // The loader lets go of the library before it is opened by hand, so the checks below depend on
    // their own handle alone.
    loader.unload();

    void* library = dlopen((std::string(PLAY_LIBRARY_FOLDER) + "/libplay.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto vmsg = reinterpret_cast<sipua::get_vmsg_api_fn>(dlsym(library, sipua::vmsg_api_symbol));
    ASSERT_NE(vmsg, nullptr);
    ASSERT_NE(vmsg(), nullptr);
    EXPECT_EQ(vmsg(), vmsg()) << "one object for the process";
    EXPECT_EQ(vmsg()->open("/nonexistent/voice.amr"), -1);
    // This is the mangled name of playlib::codec_enumerator(), which an earlier test calls through
    // normal linking. The lookup must fail here because the library keeps that function hidden.
    EXPECT_EQ(dlsym(library, "_ZN7playlib16codec_enumeratorEv"), nullptr)
        << "only the two entry points are exported";
    // Closing comes last, since the function behind vmsg and the object it returns belong to the
    // library.
    dlclose(library);
}

}  // namespace
}  // namespace playlib
