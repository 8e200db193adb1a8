/*
 * Drives the sound card driver on scripted null devices and on a private PulseAudio server, and
 * checks the codes it posts against what its getters answer. A rig wires the driver's callbacks to
 * plain fields; a test changes the devices or calls the driver, then empties the recorded codes to
 * see what that step alone announced. init must come before load_selection, and a new set of
 * devices takes effect at refresh. The last two tests go through the real server, and one also
 * hands the listed names to the calls' play library.
 */
#include "sound_card_driver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "peers/pulse_peer.h"
#include "playlib/play_factory_impl.h"
#include "sipua/play.h"
#include "sndio/local_backend.h"
#include "temp_folder.h"
#include "winport/utf8.h"

using namespace qel::sound;
using codes = std::vector<int32_t>;
using names = std::vector<std::wstring>;

namespace {

// A driver on the null devices with a scripted list, recording the codes it posts.
struct driver_rig {
    explicit driver_rig(const std::string& script, const std::wstring& path = L"")
        : backend(make_options(script)) {
        driver_context context;
        // The callbacks capture this, so the rig has to stay at its address while the driver
        // lives.
        context.post = [this](int32_t code) { posted.push_back(code); };
        context.selection_path = [path] { return path; };
        context.read_agc = [this] { return stored_agc; };
        context.write_agc = [this](int32_t value) { stored_agc = value; };
        driver = std::make_unique<sound_card_driver>(backend, std::move(context));
    }
    static sndio::local_backend::options make_options(const std::string& script) {
        sndio::local_backend::options options;
        options.devices = sndio::parse_device_script(script);
        return options;
    }
    // Hands over the codes and leaves the record empty, so the next call shows only what was
    // posted in between.
    codes take() { return std::exchange(posted, {}); }

    // Members are destroyed from the last up: the driver goes first, while the backend it refers
    // to and the fields its callbacks write still exist. Keep driver last.
    sndio::local_backend backend;
    codes posted;
    // Starts as on, which is why set_agc(true) in the first test is no change.
    int32_t stored_agc = 1;
    std::unique_ptr<sound_card_driver> driver;
};

}  // namespace

TEST(SoundCardDriver, LoadPostsItsCodesInOrderOnlyAfterInit) {
    driver_rig rig("out:Speakers;in:Headset mic");
    EXPECT_FALSE(rig.driver->load_selection(true));
    EXPECT_TRUE(rig.take().empty());
    EXPECT_TRUE(rig.driver->device_list(kind_microphone).empty());

    ASSERT_TRUE(rig.driver->init());
    EXPECT_FALSE(rig.driver->init());
    ASSERT_TRUE(rig.driver->load_selection(true));
    // The argument adds code_agc in front; the load with false below posts the same three device
    // codes without it.
    EXPECT_EQ(rig.take(), (codes{code_agc, code_microphone, code_speaker, code_ring}));
    EXPECT_TRUE(rig.driver->get_agc());
    EXPECT_EQ(rig.driver->record(kind_speaker).name, L"Speakers");
    EXPECT_EQ(rig.driver->record(kind_microphone).name, L"Headset mic");
    // The script has no ring device, so that list is empty, and a kind of 7 is answered the same
    // way.
    EXPECT_TRUE(rig.driver->device_list(kind_ring).empty());
    EXPECT_TRUE(rig.driver->device_list(7).empty());

    ASSERT_TRUE(rig.driver->load_selection(false));
    EXPECT_EQ(rig.take(), (codes{code_microphone, code_speaker, code_ring}));

    rig.driver->set_agc(true);  // unchanged: nothing
    EXPECT_TRUE(rig.take().empty());
    rig.driver->set_agc(false);
    EXPECT_EQ(rig.take(), (codes{code_agc}));
    EXPECT_EQ(rig.stored_agc, 0);
}

TEST(SoundCardDriver, RefreshRoundsFollowPlugAndUnplug) {
    driver_rig rig("out:A;out:B;in:M");
    ASSERT_TRUE(rig.driver->init());
    ASSERT_TRUE(rig.driver->load_selection(false));
    rig.driver->refresh();  // the first round: nothing saved, the default "changed" from nothing
    rig.take();
    rig.driver->refresh();
    EXPECT_TRUE(rig.take().empty());

    struct round {
        const char* devices;
        codes posted;
        std::wstring speaker;
        names list;
    };
    // A list takes one change per round; a reopened device reads its volume and mute afresh.
    const round rounds[] = {
        {"out:B;in:M", {code_speaker, code_speaker_volume}, L"B", {L"B"}},  // A, in use, unplugged
        {"out:B;in:M", {}, L"B", {L"B"}},
        {"out:C;out:B;in:M", {code_speaker, code_speaker_volume}, L"C", {L"C", L"B"}},   // new default
        {"out:C;out:B", {code_microphone, code_microphone_volume}, L"C", {L"C", L"B"}},  // microphone gone
        {"out:C;out:B;out:A;in:M",
         {code_microphone, code_speaker, code_microphone_volume, code_speaker_volume},
         L"C",
         {L"C", L"A", L"B"}},  // both back
        {"out:C;out:B;out:A;in:M", {}, L"C", {L"C", L"A", L"B"}},
    };
    // The rounds build on each other, since the driver keeps unplugged entries. A starts ahead of
    // B and C later goes to the head, so the kept order is C, A, B: when A returns in the fifth
    // round it is listed between them, though the script names it last. That round has two
    // changes, one in each list, and the device codes come before both volume codes.
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.devices);
        rig.backend.set_devices(sndio::parse_device_script(r.devices));
        rig.driver->refresh();
        EXPECT_EQ(rig.take(), r.posted);
        EXPECT_EQ(rig.driver->record(kind_speaker).name, r.speaker);
        EXPECT_EQ(rig.driver->device_list(kind_speaker), r.list);
    }
}

TEST(SoundCardDriver, RemoveMoveAndSelectResults) {
    driver_rig rig("out:A;out:B;out:C;in:M");
    ASSERT_TRUE(rig.driver->init());
    ASSERT_TRUE(rig.driver->load_selection(false));
    rig.take();
    // B stays in the list as an absent entry between A and C, which the removal steps below need.
    rig.backend.set_devices(sndio::parse_device_script("out:A;out:C;in:M"));
    rig.driver->refresh();
    rig.take();

    struct step {
        const char* what;
        std::function<bool()> call;
        bool answer;
        codes posted;
    };
    sound_card_driver& d = *rig.driver;
    const step steps[] = {
        {"remove present", [&] { return d.remove_device(L"A", kind_speaker); }, false, {}},
        {"up at the head", [&] { return d.move_device_up(L"A", kind_speaker); }, false, {}},
        {"down unknown", [&] { return d.move_device_down(L"Z", kind_speaker); }, false, {}},
        {"up unknown", [&] { return d.move_device_up(L"Z", kind_speaker); }, false, {}},
        {"down of the last", [&] { return d.move_device_down(L"C", kind_speaker); }, false, {}},
        {"down of the one in use",
         [&] { return d.move_device_down(L"A", kind_speaker); },
         true,
         {code_speaker}},
        {"remove absent", [&] { return d.remove_device(L"B", kind_speaker); }, true, {code_speaker}},
        {"remove again", [&] { return d.remove_device(L"B", kind_speaker); }, false, {}},
        {"bad kind", [&] { return d.move_device_up(L"A", 0); }, false, {}},
        {"select",
         [&] { return d.select_device_apply(L"A", kind_speaker, true); },
         true,
         {code_speaker, code_speaker_volume}},
        {"select quietly",
         [&] { return d.select_device_apply(L"A", kind_speaker, false); },
         true,
         {code_speaker_volume}},
    };
    // The steps share one driver and depend on their order: B can be removed once, so the second
    // attempt answers false. The two selections differ only in the last argument, which decides
    // whether code_speaker is posted; the volume code comes either way.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call(), s.answer);
        EXPECT_EQ(rig.take(), s.posted);
    }
    EXPECT_EQ(d.record(kind_speaker).name, L"A");
    EXPECT_EQ(d.get_current_device(kind_speaker), L"A");
    // With no ring device the selection still answers true, but no device becomes current.
    EXPECT_EQ(d.select_device_apply(L"A", kind_ring, false), true);
    EXPECT_EQ(d.get_current_device(kind_ring), L"");
}

// Takes volume and mute nowhere: a device whose controls refuse every change.
class refusing_backend final : public sndio::sound_backend {
public:
    // Keeps a reference, so the real backend must outlive this object.
    explicit refusing_backend(sndio::sound_backend& real) : real_(real) {}
    const char* name() const override { return "refusing"; }
    std::vector<sndio::device_info> devices(sndio::device_kind kind) override { return real_.devices(kind); }
    std::unique_ptr<sndio::sound_stream> open_capture(const std::string&, sndio::stream_format,
                                                      sndio::capture_callback) override {
        return nullptr;
    }
    std::unique_ptr<sndio::sound_stream> open_playback(const std::string&, sndio::stream_format,
                                                       sndio::playback_callback) override {
        return nullptr;
    }
    // Reads go through to the real backend; only the changes fail.
    std::optional<int> volume(sndio::device_kind kind, const std::string& device) override {
        return real_.volume(kind, device);
    }
    bool set_volume(sndio::device_kind, const std::string&, int) override { return false; }
    std::optional<bool> muted(sndio::device_kind kind, const std::string& device) override {
        return real_.muted(kind, device);
    }
    bool set_mute(sndio::device_kind, const std::string&, bool) override { return false; }
    void on_change(sndio::change_callback) override {}

private:
    sndio::sound_backend& real_;
};

TEST(SoundCardDriver, VolumeAndMuteAreClampedAndOnlyAnnouncedWhenTheDeviceTookThem) {
    driver_rig rig("out:Speakers;in:Mic");
    ASSERT_TRUE(rig.driver->init());
    ASSERT_TRUE(rig.driver->load_selection(false));
    rig.take();
    sound_card_driver& d = *rig.driver;

    // Volumes are held to 0..100: 150 is stored as 100 and -5 as 0.
    d.set_volume_b(150);
    EXPECT_EQ(rig.take(), (codes{code_speaker_volume}));
    EXPECT_EQ(d.record(kind_speaker).volume, 100);
    EXPECT_EQ(d.get_volume_b(), 100);
    d.set_volume_b(-5);
    EXPECT_EQ(d.get_volume_b(), 0);
    d.set_volume_a(30);
    // The first code comes from set_volume_b(-5) above, whose codes were not taken yet, the second
    // from set_volume_a(30).
    EXPECT_EQ(rig.take(), (codes{code_speaker_volume, code_microphone_volume}));
    EXPECT_EQ(d.get_volume_a(), 30);
    d.set_mute_a(true);
    d.set_mute_b(true);
    EXPECT_EQ(rig.take(), (codes{code_microphone, code_speaker}));
    EXPECT_EQ(d.get_mute_a(), 1);
    EXPECT_EQ(d.get_mute_b(), 1);
    EXPECT_EQ(d.get_mute_c(), -1);  // no ring device
    EXPECT_EQ(d.get_volume_c(), -1);
    d.set_volume_c(40);  // nothing to set it on
    EXPECT_TRUE(rig.take().empty());

    // A change made outside the program is taken at the next refresh.
    rig.backend.set_volume(sndio::device_kind::playback, "Speakers", 70);
    rig.driver->refresh();
    EXPECT_EQ(rig.take(), (codes{code_speaker_volume}));
    EXPECT_EQ(d.record(kind_speaker).volume, 70);

    // Declared before the driver below, as is posted, so both outlive it: it refers to the one and
    // its callback writes to the other.
    refusing_backend refusing(rig.backend);
    codes posted;
    sound_card_driver refused(refusing,
                              driver_context{[&](int32_t code) { posted.push_back(code); }, {}, {}, {}, {}});
    ASSERT_TRUE(refused.init());
    ASSERT_TRUE(refused.load_selection(false));
    // Drops the codes of the load, so an empty record at the end means that no refused change was
    // announced.
    posted.clear();
    // Taken before the calls, so the check does not depend on which value the load left in the
    // record.
    const int before = refused.record(kind_speaker).volume;
    refused.set_volume_b(20);
    refused.set_volume_a(20);
    refused.set_mute_a(true);
    refused.set_mute_b(true);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(refused.record(kind_speaker).volume, before);
    EXPECT_EQ(refused.record(kind_speaker).mute, -1);
}

TEST(SoundCardDriver, TheChoiceOutlivesTheDriverOnlyOnceASelectionWasLoaded) {
    TempFolder folder;
    const std::wstring path = winport::detail::from_utf8((folder.path() / "sound_card_sel.xml").string());
    {
        // The block ends this driver before the next one starts, so the choice has to come back
        // from the file, not from memory.
        driver_rig rig("out:A;out:B;in:M;in:N", path);
        ASSERT_TRUE(rig.driver->init());
        ASSERT_TRUE(rig.driver->load_selection(false));
        rig.driver->select_device_apply(L"B", kind_speaker, true);
        rig.driver->select_device_apply(L"N", kind_microphone, true);
    }
    {
        // Had this driver written its empty selection on the way out, the choice of B and N would
        // be lost.
        driver_rig never_loaded("out:A", path);  // unloaded before anyone asked: the file stays
    }
    driver_rig rig("out:A;out:B;in:M;in:N", path);
    ASSERT_TRUE(rig.driver->init());
    ASSERT_TRUE(rig.driver->load_selection(false));
    // B and N stand second in the script, so a driver that ignored the file would have A and M in
    // use.
    EXPECT_EQ(rig.driver->get_current_device(kind_speaker), L"B");
    EXPECT_EQ(rig.driver->get_current_device(kind_microphone), L"N");
}

TEST(SoundCardDriverOnPulse, APrivateServersNullDevicesAreListedByDescription) {
    peers::pulse_peer server;
    ASSERT_TRUE(server.started()) << server.output();
    // The variable is set only around the open, which chooses the backend by it; later tests in
    // this process must not see it.
    setenv("QEL_SOUND", "pulse", 1);
    auto backend = sndio::open_sound_backend();
    unsetenv("QEL_SOUND");
    ASSERT_STREQ(backend->name(), "pulse");
    std::wstring sink, source;
    // The device is found by its fixed name, but the driver lists descriptions, so the description
    // is what the checks below look for.
    for (const auto& device : backend->devices(sndio::device_kind::playback))
        if (device.name == "test_sink") sink = winport::detail::from_utf8(device.description);
    for (const auto& device : backend->devices(sndio::device_kind::capture))
        if (device.name == "test_source") source = winport::detail::from_utf8(device.description);
    ASSERT_FALSE(sink.empty());
    ASSERT_FALSE(source.empty());

    codes posted;
    sound_card_driver driver(*backend,
                             driver_context{[&](int32_t code) { posted.push_back(code); }, {}, {}, {}, {}});
    ASSERT_TRUE(driver.init());
    ASSERT_TRUE(driver.load_selection(false));
    const auto speakers = driver.device_list(kind_speaker);
    const auto microphones = driver.device_list(kind_microphone);
    EXPECT_NE(std::find(speakers.begin(), speakers.end(), sink), speakers.end());
    EXPECT_NE(std::find(microphones.begin(), microphones.end(), source), microphones.end());
    ASSERT_TRUE(driver.select_device_apply(sink, kind_speaker, false));
    driver.set_volume_b(30);
    EXPECT_EQ(driver.get_volume_b(), 30);
}

// What the user chose here is what the calls' play library is told (the call plug-in passes the
// listed text as it stands): the device manager takes it and moves the calls' streams there.
TEST(SoundCardDriverOnPulse, TheListedChoicesAreTakenByThePlayLibrary) {
    // Declared first and so destroyed last: the backend, the factory and the driver all end while
    // the server still runs.
    peers::pulse_peer server;
    ASSERT_TRUE(server.started()) << server.output();
    setenv("QEL_SOUND", "pulse", 1);
    auto backend = sndio::open_sound_backend();
    playlib::play_factory_impl factory;
    ASSERT_EQ(factory.init(playlib::play_factory_impl::interface_version), 0);
    // Unset only now, as the factory's init must see the same choice of sound system as the
    // backend.
    unsetenv("QEL_SOUND");
    // The cast is not checked at run time, so the id and the type asked for must belong together.
    auto* devices = static_cast<sipua::if_device_manager*>(factory.object_by_id(sipua::device_manager_id));
    ASSERT_NE(devices, nullptr);

    sound_card_driver driver(*backend, driver_context{[](int32_t) {}, {}, {}, {}, {}});
    ASSERT_TRUE(driver.init());
    ASSERT_TRUE(driver.load_selection(false));
    const auto speakers = driver.device_list(kind_speaker);
    const auto microphones = driver.device_list(kind_microphone);
    ASSERT_FALSE(speakers.empty());
    ASSERT_FALSE(microphones.empty());
    for (const std::wstring& speaker : speakers)
        EXPECT_TRUE(devices->use_speaker(winport::detail::to_utf8(speaker).c_str())) << speaker.size();
    for (const std::wstring& microphone : microphones)
        EXPECT_TRUE(devices->use_microphone(winport::detail::to_utf8(microphone).c_str())) << microphone.size();
    // Unknown names are refused, so the true answers above mean that the listed names were really
    // found.
    EXPECT_FALSE(devices->use_speaker("No such speaker"));
    EXPECT_FALSE(devices->use_microphone("No such microphone"));
    factory.shutdown();
}
