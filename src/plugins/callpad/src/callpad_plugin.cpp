#include "callpad_plugin.h"

#include "framework/path.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/sound_card_interface.h"
#include "uilib/language.h"

namespace qel::callpad {
namespace {

constexpr int32_t sound_events[] = {kx::events::EVT_SND_DEV_CHANGE, kx::events::EVT_SND_OUT_LEVEL};
constexpr int32_t data_events[] = {kx::events::EVT_USER_FACE_CHANGED};

void subscribe(kx::imain* host, void* module, int32_t type, const int32_t* ids, int32_t count) {
    kx::event_subscription record{type, module, ids, count};
    host->register_item(&record, kx::register_event_subscription, 0);
}

std::wstring host_path(kx::imain* host, int32_t index) {
    const wchar_t* path = host ? host->get_path(index) : nullptr;
    std::wstring text = path ? path : L"";
    // Paths are normalised once, where they are read.
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return text;
}

}  // namespace

callpad_plugin::callpad_plugin(entry_points entries) : entries_(std::move(entries)) {}

callpad_plugin::~callpad_plugin() {
    if (sessions_) {
        sessions_->StopSipEventThread();
        sessions_->sip_quit();
    }
    sessions_.reset();
    if (sound_) sound_->release();
}

bool callpad_plugin::on_regist(kx::regist_info* info, const wchar_t* module_id) {
    host_ = info ? info->main : nullptr;
    if (host_) log_interface::instance()->bind(host_, module_id, L"callpad", QEL_WFILE, __LINE__);
    globals_.init(host_);
    if (!interface_) interface_ = std::make_unique<callpad_impl>(*this);
    if (host_ && info) {
        subscribe(host_, info->module, kx::events::type_sound_device, sound_events, int32_t(std::size(sound_events)));
        subscribe(host_, info->module, kx::events::type_data, data_events, int32_t(std::size(data_events)));
    }
    void* found = nullptr;
    if (!host_ || !host_->query_interface_ex(&found, kx::module_ids::sound_card, sound::isound_card_svc::interface_name) ||
        !found) {
        QEL_LOG_DEBUG(L"dll_object::on_regist(): init sound card failed");
        return false;
    }
    sound_ = static_cast<sound::isound_card_svc*>(found);
    sound_->load_selection(true);
    if (!sessions_) {
        session_environment environment;
        environment.globals = &globals_;
        environment.sip = entries_.get_sip ? entries_.get_sip() : nullptr;
        environment.play = entries_.get_play_factory ? entries_.get_play_factory() : nullptr;
        environment.program_folder = host_path(host_, kx::path_exe);
        environment.data_folder = host_path(host_, kx::path_data);
        environment.data_root = host_path(host_, kx::path_data_root);
        environment.post = [this](int32_t event, intptr_t wparam, intptr_t lparam) {
            events_.PostEvent(UiLib::UINT(event), UiLib::WPARAM(wparam), UiLib::LPARAM(lparam));
        };
        environment.set_unregistered = [this](bool value) { sip_unregistered_ = value; };
        environment.events = &events_;
        environment.sound = sound_;
        environment.show_phone_window = [this] { show_phone_window(); };
        environment.answer_mode = [this] {
            auto* settings = globals_.cfg_mgr.get();
            if (!settings) return 0;
            settings->lock();
            kx::interface_lock guard(settings);
            return settings->audio_answer_mode;
        };
        environment.find_interface = [this](const wchar_t* module_id, const wchar_t* name) -> void* {
            void* found = nullptr;
            return host_ && host_->query_interface_ex(&found, module_id, name) ? found : nullptr;
        };
        environment.language = [](const wchar_t* group, const wchar_t* key) {
            return std::wstring(UiLib::CLanguageUI::GetString(group, key).GetData());
        };
        sessions_ = std::make_unique<session_manager>(std::move(environment));
    }
    sessions_->StartSipEventThread();
    if (sessions_->sip_start()) sessions_->register_user();
    sessions_->init_play_svc();
    sessions_->load_tones();
    return true;
}

int32_t callpad_plugin::on_event(int32_t, int32_t id, intptr_t wparam, intptr_t lparam, kx::event_param* param) {
    events_.SendEvent(UiLib::UINT(id), UiLib::WPARAM(wparam), UiLib::LPARAM(lparam));
    kx::release_payload(param);
    return 0;
}

bool callpad_plugin::query_interface(void** out, const wchar_t* name) {
    return out && interface_ && interface_->query_interface(out, name);
}

void callpad_plugin::show_phone_window() {
    QEL_LOG_DEBUG(L"dll_object::show_phone_window()");
}

void callpad_plugin::show_page(int32_t page) {
    show_phone_window();
    QEL_LOG_DEBUG(L"dll_object::show_page(%d)", page);
}

void callpad_plugin::post_number(int32_t event, const wchar_t* number) {
    auto* text = new kx::str_impl(number ? number : L"");
    if (!events_.PostEvent(UiLib::UINT(event), UiLib::WPARAM(text), 0)) text->release();
}

}  // namespace qel::callpad
