/*
 * Builds and joins the plug-in's parts: the session manager, cameras, docks, phone window and the
 * event centre they share. Registration with the host reads the paths, finds the sound service,
 * fills the environment through which the session manager reaches the rest, and then starts the
 * agent. Host events are passed into the event centre; incoming calls come back out of it to
 * on_incoming(), which picks a dock or the phone window. The destructor takes the parts down in a
 * fixed order, because the window and the sessions still use each other's services while closing.
 */
#include "callpad_plugin.h"

#include "dlg_dock.h"
#include "interface/history_tables_interface.h"
#include "interface/ipemo_op.h"
#include "dlg_wrapper.h"
#include "framework/path.h"
#include "number_event.h"
#include "number_helpers.h"
#include "uilib/window.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/sound_card_interface.h"
#include "uilib/language.h"
#include "uilib/screen.h"
#include "uilib/video_layer.h"

namespace qel::callpad {
namespace {

// The id lists are handed to the host by pointer, so they live at namespace scope and outlast the
// subscribing call.
constexpr int32_t sound_events[] = {kx::events::EVT_SND_DEV_CHANGE, kx::events::EVT_SND_OUT_LEVEL};
constexpr int32_t data_events[] = {kx::events::EVT_USER_FACE_CHANGED};

void subscribe(kx::imain* host, void* module, int32_t type, const int32_t* ids, int32_t count) {
    kx::event_subscription record{type, module, ids, count};
    host->register_item(&record, kx::register_event_subscription, 0);
}

// A missing host or path gives an empty string, which lets on_regist() read paths before it has
// checked the host.
std::wstring host_path(kx::imain* host, int32_t index) {
    const wchar_t* path = host ? host->get_path(index) : nullptr;
    std::wstring text = path ? path : L"";
    // Paths are normalised once, where they are read.
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return text;
}

}  // namespace

callpad_plugin::callpad_plugin(entry_points entries) : entries_(std::move(entries)) {
    docks_ = std::make_unique<dock_manager>(*this);
    // The handler is a member because the event centre is given its address: registration and
    // removal must pass the same object.
    incoming_handler_ = [this](UiLib::EventArgs& args) { on_incoming(args); };
}

callpad_plugin::~callpad_plugin() {
    // on_regist() can fail before the handlers are registered, so removal depends on the flag.
    if (handlers_registered_)
        for (const int32_t id : {EVT_PHONE_VOICE_INCOMING, EVT_PHONE_VIDEO_INCOMING, EVT_PHONE_VOICE_AUTO_PICKUP})
            events_.RemoveEvent(UiLib::UINT(id), &incoming_handler_);
    // A window still open ends its calls with its final message, while the agent still runs.
    if (phone_window_ && UiLib::IsWindow(phone_window_->GetHWND()))
        UiLib::SendMessage(phone_window_->GetHWND(), UiLib::WM_CLOSE, 8, 0);
    // The window object deletes itself with its final message, so the pointer is just cleared and
    // not deleted.
    phone_window_ = nullptr;
    docks_.reset();
    if (cameras_) cameras_->save_to_file();
    if (sessions_) {
        // The event thread is stopped before the agent quits, so it is not left reading from an
        // agent that has shut down.
        sessions_->StopSipEventThread();
        sessions_->sip_quit();
    }
    sessions_.reset();
    // The sound service is released after the sessions, whose environment holds the same pointer.
    if (sound_) sound_->release();
}

// Returns false without a host or a sound service, and then no sessions, cameras or handlers have
// been set up by this call. Parts that exist already are kept when it runs again.
bool callpad_plugin::on_regist(kx::regist_info* info, const wchar_t* module_id) {
    host_ = info ? info->main : nullptr;
    program_folder_ = host_path(host_, kx::path_exe);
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
        // The agent and play factory may be null here; the session manager tests for them before
        // use.
        environment.sip = entries_.get_sip ? entries_.get_sip() : nullptr;
        environment.play = entries_.get_play_factory ? entries_.get_play_factory() : nullptr;
        environment.program_folder = program_folder_;
        environment.data_folder = host_path(host_, kx::path_data);
        environment.data_root = host_path(host_, kx::path_data_root);
        environment.post = [this](int32_t event, intptr_t wparam, intptr_t lparam) {
            events_.PostEvent(UiLib::UINT(event), UiLib::WPARAM(wparam), UiLib::LPARAM(lparam));
        };
        environment.set_unregistered = [this](bool value) { sip_unregistered_ = value; };
        environment.events = &events_;
        environment.sound = sound_;
        environment.show_phone_window = [this] { show_phone_window(); };
        environment.close_dock = [this](const std::wstring& number) { docks_->close_dock_dlg(number); };
        environment.answer_mode = [this] {
            auto* settings = globals_.cfg_mgr.get();
            // Without settings the mode is 0, which lets an incoming voice call ring normally.
            if (!settings) return 0;
            settings->lock();
            kx::interface_lock guard(settings);
            return settings->audio_answer_mode;
        };
        environment.find_interface = [this](const wchar_t* module_id, const wchar_t* name) {
            return find_interface(module_id, name);
        };
        environment.create_record = entries_.create_record;
        // The video renders' areas: the phone window's video area, any other window's client area.
        environment.client_area = [this](void* window) -> video_rect {
            // The phone window shares its client area with other controls, so video drawn there
            // has to keep to the part it reports.
            if (phone_window_ && window == phone_window_->GetHWND()) return phone_window_->dlg_video();
            UiLib::SIZE client{};
            // A window whose size cannot be read gives an empty area.
            if (!UiLib::GetClientSize(UiLib::HWND(window), &client)) return {};
            return {0, 0, client.cx, client.cy};
        };
        environment.screen_area = [] {
            const UiLib::RECT screen = UiLib::GetScreenGeometry().screen;
            return video_rect{screen.left, screen.top, screen.right, screen.bottom};
        };
        environment.language = [this](const wchar_t* group, const wchar_t* key) { return language(group, key); };
        sessions_ = std::make_unique<session_manager>(std::move(environment));
    }
    if (!cameras_) {
        const std::wstring account = host_path(host_, kx::path_account);
        // The file name is appended directly, so the account path must end in a separator:
        // "/data/7/" gives "/data/7/camera.xml". Without an account the name stays empty, so no
        // camera.xml is looked for in the working directory.
        cameras_ = std::make_unique<camera_manager>(account.empty() ? L"" : account + L"camera.xml", [this] {
            std::vector<std::wstring> names;
            // Cameras and sessions refer to each other: the camera list comes from the sessions,
            // the selected camera from the camera manager. The sessions therefore have to exist
            // before init(), and the source is set once the cameras are ready.
            sessions_->get_camera_list(names);
            return names;
        });
        cameras_->init();
        sessions_->set_camera_source([this] { return cameras_->selected_camera(); });
    }
    // The event thread starts first, so it is already there for what starting and registering the
    // agent brings.
    sessions_->StartSipEventThread();
    // A failed start skips the sign-in but does not fail the plug-in, so the window and history
    // remain usable.
    if (sessions_->sip_start()) sessions_->register_user();
    sessions_->init_play_svc();
    sessions_->load_tones();
    for (const int32_t id : {EVT_PHONE_VOICE_INCOMING, EVT_PHONE_VIDEO_INCOMING, EVT_PHONE_VOICE_AUTO_PICKUP})
        events_.RegisterEvent(UiLib::UINT(id), &incoming_handler_);
    // Tells the destructor that there are handlers to remove.
    handlers_registered_ = true;
    return true;
}

void* callpad_plugin::find_interface(const wchar_t* module_id, const wchar_t* name) const {
    void* found = nullptr;
    return host_ && host_->query_interface_ex(&found, module_id, name) ? found : nullptr;
}

data::icall_record_op* callpad_plugin::call_record_store() const {
    data::icall_record_op* store = nullptr;
    if (entries_.create_record) {
        data::icall_record_info* record = nullptr;
        if (!entries_.create_record(&store, &record)) return nullptr;
        // The creator makes store and record together. The record is not needed here and is
        // released at once; the store's reference passes to the caller.
        if (record) record->release();
        return store;
    }
    auto* root = globals_.root.get();
    return root && root->create_call_record_op(&store) ? store : nullptr;
}

std::wstring callpad_plugin::language(const wchar_t* group, const wchar_t* key) const {
    return std::wstring(UiLib::CLanguageUI::GetString(group, key).GetData());
}

// The two kinds of call part here: video is shown in a dock filled from the session, voice is
// handed to the phone window. The session was added before the event was posted, but it may be
// gone by now, so it is looked up again and tested.
void callpad_plugin::on_incoming(UiLib::EventArgs& args) {
    const std::wstring number = number_of(args);
    if (args.id == EVT_PHONE_VIDEO_INCOMING) {
        // The dock's reject and hang-up are requests the window carries out: it is made, unseen,
        // where there is none yet (a video call ringing in a dock alone was never hung up, and
        // its caller heard it ring until it gave up). One already there stays as it is.
        if (!phone_window_ || !UiLib::IsWindow(phone_window_->GetHWND())) show_phone_window_unseen();
        dlg_dock* dock = docks_->get_dock(number);
        session_info* session = sessions_ ? sessions_->find_session(number) : nullptr;
        if (dock && session) {
            dock->set_number(number);
            dock->set_name(session->name);
            dock->set_user_id(session->user_id);
            dock->set_face(get_avatar_path(globals_, session->user_id));
            dock->set_overlay(false, true);
            dock->set_title(language(L"callpad", L"video_callin"));
            dock->select_buttons(1);
            dock->start_slide_in();
        }
        // The ring does not depend on the dock: it sounds even if no dock or session was found.
        if (sessions_) sessions_->play_ring_sound(ring_call_in);
        return;
    }
    // The window exists for the call's flow, but only the dock is seen.
    show_phone_window_unseen();
    // Creating the window can fail, and show_phone_window() then leaves the pointer null.
    if (!phone_window_) return;
    if (args.id == EVT_PHONE_VOICE_INCOMING)
        phone_window_->on_incoming_voice(number);
    else
        phone_window_->on_voice_auto_pickup(number);
}

int32_t callpad_plugin::on_event(int32_t, int32_t id, intptr_t wparam, intptr_t lparam, kx::event_param* param) {
    events_.SendEvent(UiLib::UINT(id), UiLib::WPARAM(wparam), UiLib::LPARAM(lparam));
    // wparam may be a pointer that handlers read, as on_sound_change() does, so the payload is
    // released after SendEvent() has returned.
    kx::release_payload(param);
    return 0;
}

bool callpad_plugin::query_interface(void** out, const wchar_t* name) {
    return out && interface_ && interface_->query_interface(out, name);
}

void callpad_plugin::show_phone_window_unseen() {
    // The window is shown and then hidden, because showing is what creates it. This also hides a
    // window the user had open.
    show_phone_window();
    if (phone_window_) phone_window_->ShowWindow(false, false);
}

void callpad_plugin::show_phone_window() {
    if (!phone_window_) phone_window_ = new dlg_wrapper(*this);
    // An object without a live window gets a new one here; one with a window skips creation and is
    // just shown.
    if (!UiLib::IsWindow(phone_window_->GetHWND())) {
        if (!phone_window_->Create(nullptr, L"", dlg_wrapper::window_style, 0)) {
            // The object went with the failed creation's final message.
            phone_window_ = nullptr;
            return;
        }
        // Centred on creation only, so a window the user has moved keeps its place when shown
        // again.
        phone_window_->CenterWindow();
    }
    phone_window_->ShowWindow(true, true);
}

void callpad_plugin::show_page(int32_t page) {
    show_phone_window();
    // The page can be opened only if the window could be made; otherwise the request is dropped.
    if (phone_window_) phone_window_->open_settings_page(page);
}

void callpad_plugin::post_number(int32_t event, const wchar_t* number, intptr_t lparam) {
    post_number_event(events_, event, number, lparam);
}

}  // namespace qel::callpad
