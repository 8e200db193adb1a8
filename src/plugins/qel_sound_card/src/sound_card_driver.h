#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sndio/sound_backend.h"
#include "sound_card_list.h"
#include "sound_card_wave.h"
#include "sound_dev_info.h"
#include "sound_mixer.h"

namespace qel::sound {

// Change codes announced for every change the driver makes or sees.
enum : int32_t {
    code_speaker = 1,
    code_microphone = 2,
    code_ring = 3,
    code_speaker_volume = 4,
    code_microphone_volume = 5,
    code_ring_volume = 6,
    code_agc = 7,
    code_no_mixer = 9,
};

// What the driver needs from its surroundings; all of it runs on the driver's (UI) thread.
struct driver_context {
    std::function<void(int32_t code)> post;         // announce a change code
    std::function<std::wstring()> selection_path;   // the account's "sound_card_sel.xml"
    std::function<int32_t()> read_agc;              // the user setting audio_agc
    std::function<void(int32_t)> write_agc;         // store and save it
    std::function<void(int32_t level)> post_level;  // the device test's meter, on the playback thread
};

// The state behind the sound-card service: a device list and a device in use per kind, their
// volume and mute, and the automatic-gain-control switch. Runs on one thread; the lists and the
// mixer lock themselves for the device test's threads.
class sound_card_driver {
public:
    sound_card_driver(sndio::sound_backend& backend, driver_context context);
    ~sound_card_driver();

    bool init();
    // Ends the device test and writes the selection file once a selection was loaded; later
    // calls do nothing.
    void stop();

    bool load_selection(bool with_agc);
    bool select_device_apply(const std::wstring& name, int32_t kind, bool post_device_code);
    std::vector<std::wstring> device_list(int32_t kind);
    bool remove_device(const std::wstring& name, int32_t kind);
    bool move_device_up(const std::wstring& name, int32_t kind);
    bool move_device_down(const std::wstring& name, int32_t kind);
    bool get_agc() const { return agc_; }
    void set_agc(bool on);
    std::wstring get_current_device(int32_t kind);
    // One round of the periodic device check.
    void refresh();
    // The microphone heard through the speaker, with a level per played block.
    bool start_device_test();
    bool stop_device_test();

    void set_volume_a(int percent);
    void set_volume_b(int percent);
    void set_volume_c(int percent);
    int get_volume_a();
    int get_volume_b();
    int get_volume_c();
    void set_mute_a(bool mute);
    void set_mute_b(bool mute);
    int get_mute_a();
    int get_mute_b();
    int get_mute_c();

    // The device record a change code reports (null for codes without one).
    const sound_dev_info* record_for_code(int32_t code) const;
    const sound_dev_info& record(int32_t kind) const;

private:
    struct kind_parts {
        sound_card_list& list;
        sound_dev_info& record;
        int32_t device_code;
        int32_t volume_code;
    };
    kind_parts* parts(int32_t kind);
    void enumerate(bool append);
    // The record follows its list's in-use device again.
    void reopen(kind_parts& parts);
    bool move_device(int32_t kind, int answer);
    // The volume setter shared by the speaker and the ring device, which may be one device.
    void set_volume_mirrored(kind_parts& own, kind_parts& other, int percent);
    void post(int32_t code);
    void restart_test_if_running();

    sndio::sound_backend& backend_;
    driver_context context_;
    sound_mixer mixer_;
    sound_card_list mic_list_{kind_microphone}, speaker_list_{kind_speaker}, ring_list_{kind_ring};
    sound_dev_info mic_, speaker_, ring_;
    std::vector<kind_parts> parts_;
    bool initialised_ = false;
    bool stopped_ = false;
    bool loaded_ = false;  // the selection file was read: only then is there a choice to write
    bool agc_ = false;
    std::unique_ptr<sound_card_wave_out> wave_out_;
    std::unique_ptr<sound_card_wave_in> wave_in_;
};

}  // namespace qel::sound
