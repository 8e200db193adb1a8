#pragma once

#include <functional>
#include <memory>

#include "interface/imain.h"
#include "interface/sound_card_interface.h"
#include "sndio/sound_backend.h"
#include "sound_card_driver.h"

namespace qel::sound {

// What the service needs from the module around it.
struct service_context {
    kx::imain* main = nullptr;               // posts the change events, gives the account folder
    std::function<int32_t()> read_agc;       // the user setting audio_agc
    std::function<void(int32_t)> write_agc;  // store and save it
    // Starts the periodic device check on the calling (UI) thread: `tick` every 3 s until the
    // returned handle is destroyed; null when no timer could be made.
    std::function<std::shared_ptr<void>(std::function<void()> tick)> start_refresh_timer;
};

// The process-wide sound-card service: forwards to the driver and announces its changes.
class sound_card_svc_impl final : public isound_card_svc {
public:
    sound_card_svc_impl(std::unique_ptr<sndio::sound_backend> backend, service_context context);
    ~sound_card_svc_impl() override;

    // A singleton: references are only counted.
    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    bool load_selection(bool with_agc) override { return driver_->load_selection(with_agc); }
    bool select_device_apply(const wchar_t* name, int32_t kind, bool post_device_code) override;
    bool get_device_list(kx::ivec_str** out, int32_t kind) override;
    void set_volume_b(int32_t percent) override { driver_->set_volume_b(percent); }
    int32_t get_volume_b(int32_t) override { return driver_->get_volume_b(); }
    bool remove_device(const wchar_t* name, int32_t kind) override;
    void set_volume_a(int32_t percent) override { driver_->set_volume_a(percent); }
    int32_t get_volume_a(int32_t) override { return driver_->get_volume_a(); }
    void set_volume_c(int32_t percent) override { driver_->set_volume_c(percent); }
    int32_t get_volume_c(int32_t) override { return driver_->get_volume_c(); }
    void set_mute_b(bool mute) override { driver_->set_mute_b(mute); }
    int32_t get_mute_b(int32_t) override { return driver_->get_mute_b(); }
    void set_mute_a(bool mute) override { driver_->set_mute_a(mute); }
    int32_t get_mute_a(int32_t) override { return driver_->get_mute_a(); }
    int32_t get_mute_c(int32_t) override { return driver_->get_mute_c(); }
    bool get_agc() override { return driver_->get_agc(); }
    void set_agc(bool on) override { driver_->set_agc(on); }
    bool move_device_up(const wchar_t* name, int32_t kind) override;
    bool move_device_down(const wchar_t* name, int32_t kind) override;
    bool start_device_test() override { return driver_->start_device_test(); }
    bool stop_device_test() override { return driver_->stop_device_test(); }
    std::wstring get_current_device(int32_t kind) override { return driver_->get_current_device(kind); }
    bool init() override;

    // Builds and posts the change record of `code` (unknown codes post nothing).
    void notify_snd_dev_change(int32_t code);

private:
    std::unique_ptr<sndio::sound_backend> backend_;
    service_context context_;
    std::unique_ptr<sound_card_driver> driver_;
    std::shared_ptr<void> refresh_timer_;
};

}  // namespace qel::sound
