/*
 * Joins the sound-card driver to the main program. Calls from outside are checked for null
 * pointers where they carry any and passed to the driver; in the other direction the driver
 * reports through hooks set up in the constructor. A change code comes back through
 * notify_snd_dev_change, which reads the driver's current state into a new record and dispatches
 * it. The timer started by init drives the driver's periodic refresh.
 */
#include "sound_card_svc_impl.h"

#include <cwchar>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "sound_card_msg_impl.h"

namespace qel::sound {

namespace {

constexpr int32_t account_folder = 7;

}  // namespace

sound_card_svc_impl::sound_card_svc_impl(std::unique_ptr<sndio::sound_backend> backend,
                                         service_context context)
    : backend_(std::move(backend)), context_(std::move(context)) {
    driver_context hooks;
    // driver_ is still null while the driver's constructor runs, and notify_snd_dev_change uses
    // it, so this hook must not be called before make_unique below has returned.
    hooks.post = [this](int32_t code) { notify_snd_dev_change(code); };
    hooks.selection_path = [this] {
        const wchar_t* folder = context_.main ? context_.main->get_path(account_folder) : nullptr;
        // Folder and file name are joined with no separator added, so the folder must already end
        // with one. Without a folder the path is empty.
        return folder && *folder ? std::wstring(folder) + L"sound_card_sel.xml" : std::wstring();
    };
    hooks.read_agc = context_.read_agc;
    hooks.write_agc = context_.write_agc;
    // Captures main by value instead of this, so the playback thread does not reach into the
    // service's members.
    hooks.post_level = [main = context_.main](int32_t level) {
        if (!main) return;
        kx::event_param nothing;
        main->dispatch_sys_event(kx::events::type_sound_device, kx::events::EVT_SND_OUT_LEVEL, level, 0,
                                 &nothing);
    };
    driver_ = std::make_unique<sound_card_driver>(*backend_, std::move(hooks));
}

sound_card_svc_impl::~sound_card_svc_impl() {
    // The timer goes first so that no tick reaches a driver that is stopped or gone. stop() runs
    // while context_ and driver_ are still whole, as the hooks it may call use both.
    refresh_timer_.reset();
    driver_->stop();
    driver_.reset();
}

bool sound_card_svc_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<isound_card_svc*>(this);
    return true;
}

bool sound_card_svc_impl::init() {
    if (!driver_->init()) {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"sound_card_svc_impl::init() failed");
        return false;
    }
    // Started only after the driver is ready. A missing or failed timer does not fail init; the
    // service then runs without periodic checks.
    if (context_.start_refresh_timer)
        refresh_timer_ = context_.start_refresh_timer([this] { driver_->refresh(); });
    return true;
}

bool sound_card_svc_impl::select_device_apply(const wchar_t* name, int32_t kind, bool post_device_code) {
    // The null check must come first, because building a std::wstring from a null pointer is
    // undefined.
    return name && driver_->select_device_apply(name, kind, post_device_code);
}

bool sound_card_svc_impl::get_device_list(kx::ivec_str** out, int32_t kind) {
    if (!out) return false;
    auto* names = new kx::ivec_str_impl;
    for (const auto& name : driver_->device_list(kind)) names->push_back(name.c_str());
    *out = names;
    return true;
}

bool sound_card_svc_impl::remove_device(const wchar_t* name, int32_t kind) {
    return name && driver_->remove_device(name, kind);
}

bool sound_card_svc_impl::move_device_up(const wchar_t* name, int32_t kind) {
    return name && driver_->move_device_up(name, kind);
}

bool sound_card_svc_impl::move_device_down(const wchar_t* name, int32_t kind) {
    return name && driver_->move_device_down(name, kind);
}

void sound_card_svc_impl::notify_snd_dev_change(int32_t code) {
    if (code < code_speaker || code > code_no_mixer || code == 8) return;
    auto* record = new sound_card_msg_impl(code);
    if (const sound_dev_info* device = driver_->record_for_code(code)) {
        record->dev_name->assign_string(device->name);
        record->dev_vol = device->volume;
        record->dev_mute = device->mute;
    } else if (code == code_agc) {
        record->dev_agc = driver_->get_agc() ? 1 : 0;
    }
    QEL_LOG_DEBUG(
        L"sound_mixer::notify_snd_dev_change snd_msg_type=[%d] dev_name=[%ls],dev_vol=[%d],dev_mute=[%d],dev_agc=[%d]",
        record->snd_msg_type, record->dev_name->c_str(), record->dev_vol, record->dev_mute, record->dev_agc);
    if (!context_.main) {
        record->release();
        return;
    }
    kx::event_param payload;
    payload.obj1 = record;
    // Cast to the interface before becoming an integer, so the number is the address of the
    // isound_card_msg part, whatever the class layout.
    context_.main->dispatch_sys_event(kx::events::type_sound_device, kx::events::EVT_SND_DEV_CHANGE,
                                      reinterpret_cast<intptr_t>(static_cast<isound_card_msg*>(record)), 0,
                                      &payload);
}

}  // namespace qel::sound
