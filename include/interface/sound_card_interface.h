#pragma once

#include <cstdint>
#include <string>

#include "interface/containers.h"
#include "interface/interface_base.h"
#include "interface/istr.h"
#include "interface/module_ids.h"

// The sound-card plug-in ("idll.qel_sound_card.dll"): the machine's microphones, speakers and the
// ring device for the whole client. Declaration order is slot order. In the operation names a, b
// and c stand for the microphone, the speaker and the ring device.
namespace qel::sound {

// Device kinds of every operation and change record.
inline constexpr int32_t device_microphone = 1;
inline constexpr int32_t device_speaker = 2;
inline constexpr int32_t device_ring = 3;

// The change announced with EVT_SND_DEV_CHANGE (23032, type 1; wparam and the payload's first
// pointer are the record). Receivers read the members directly.
class isound_card_msg : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"isound_card_msg";

    // 1/2/3 speaker/microphone/ring device changed, 4/5/6 their volume, 7 AGC, 9 no test possible.
    int32_t snd_msg_type = 0;
    int32_t dev_mute = -1;         // 0, 1, -1 unknown
    int32_t dev_vol = -1;          // 0-100, -1 unknown
    int32_t dev_agc = -1;          // 1 or 0 with code 7
    kx::istr* dev_name = nullptr;  // owned by the record, never null

    virtual bool clone(isound_card_msg** out) = 0;
    virtual bool copy_from(isound_card_msg* other) = 0;
};

class isound_card_svc : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::isound_card_svc;

    virtual bool load_selection(bool with_agc) = 0;
    virtual bool select_device_apply(const wchar_t* name, int32_t kind, bool post_device_code) = 0;
    // A new "ivec_str" container (one reference, the caller's) of the kind's present devices.
    virtual bool get_device_list(kx::ivec_str** out, int32_t kind) = 0;
    virtual void set_volume_b(int32_t percent) = 0;
    virtual int32_t get_volume_b(int32_t unused) = 0;
    virtual bool remove_device(const wchar_t* name, int32_t kind) = 0;
    virtual void set_volume_a(int32_t percent) = 0;
    virtual int32_t get_volume_a(int32_t unused) = 0;
    virtual void set_volume_c(int32_t percent) = 0;
    virtual int32_t get_volume_c(int32_t unused) = 0;
    virtual void set_mute_b(bool mute) = 0;
    virtual int32_t get_mute_b(int32_t unused) = 0;
    virtual void set_mute_a(bool mute) = 0;
    virtual int32_t get_mute_a(int32_t unused) = 0;
    virtual int32_t get_mute_c(int32_t unused) = 0;
    virtual bool get_agc() = 0;
    virtual void set_agc(bool on) = 0;
    virtual bool move_device_up(const wchar_t* name, int32_t kind) = 0;
    virtual bool move_device_down(const wchar_t* name, int32_t kind) = 0;
    virtual bool start_device_test() = 0;
    virtual bool stop_device_test() = 0;
    virtual std::wstring get_current_device(int32_t kind) = 0;
    virtual bool init() = 0;
};

}  // namespace qel::sound

namespace qel::kx::events {
inline constexpr int32_t EVT_SND_DEV_CHANGE = 23032;
inline constexpr int32_t EVT_SND_OUT_LEVEL = 23034;
}  // namespace qel::kx::events
