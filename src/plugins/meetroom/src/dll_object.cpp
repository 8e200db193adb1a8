// The module object of meetroom.dll: the "ivideo_conference" object, meetroom's event centre, the
// conference manager's session through the conference engine libQelConf.so, and the sound-card
// service the conference windows use.
#include <algorithm>
#include <cwchar>
#include <memory>

#include "camera_request.h"
#include "conf_manager.h"
#include "conference_windows.h"
#include "interface/dll_object_base.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/sound_card_interface.h"
#include "interface/statebank_wrapper.h"
#include "meeting_engine/qelconf.h"
#include "meetroom_event_center.h"
#include "media_use.h"
#include "meetroom_impl.h"
#include "meetroom_workers.h"

namespace {

using namespace qel::meetroom;

// The sound-device events the module subscribes to. on_event() passes on whatever id it gets, so a
// new entry here needs no change there, only a handler at the event centre.
constexpr int32_t sound_events[] = {qel::kx::events::EVT_SND_DEV_CHANGE};

// Ties the host to the conference code. on_regist() builds the parts and hands out callbacks that
// capture this object, on_event() relays host events to the windows, and the destructor detaches
// the long-lived manager and camera directory before the members go.
class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::meetroom) {}
    ~dll_object() override {
        // Runs again here in case the host never called it; a second reset of an empty pointer
        // does nothing.
        on_unregist();
        conf_manager().Stop();
        // The empty context replaces callbacks that capture `this`, which would otherwise outlive
        // the object they read.
        camera_request().SetContext({});
        // The module's code goes with it: its threads end first. The engine's devices exist once
        // the factory was taken (a session, a share, a video); a module that took none starts nothing.
        meetroom_workers().end_all();
        close_media_factory();
        if (sound_card_) sound_card_->release();
    }

    bool query_interface(void** out, const wchar_t* name) override {
        // Fails before on_regist() and after on_unregist(), when there is no impl_. The pointer is
        // converted to the interface type before it is stored, because the caller gets a bare
        // void* and can't adjust it.
        if (!out || !name || !impl_ || std::wcscmp(name, Imeetroom::interface_name) != 0) return false;
        *out = static_cast<Imeetroom*>(impl_.get());
        return true;
    }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        meetroom_event_center();
        main_ = info ? info->main : nullptr;
        log_interface::instance()->bind(main_, name(), L"meetroom", QEL_WFILE, __LINE__);
        globals_.init(main_);
        // This and the two similar tests below let the module be registered again after
        // on_unregist(): the sound card and the windows are kept and just impl_ is rebuilt.
        if (!sound_card_) {
            sound_card_ =
                qel::kx::query_module_as<qel::sound::isound_card_svc>(main_, qel::kx::module_ids::sound_card);
            // A missing sound card is logged but doesn't stop registration, so the windows may be
            // given a null service.
            if (!sound_card_) QEL_LOG_ERROR(L"dll_object::on_regist: query sound_card_svc interface fail");
        }
        // window_services() copies main_ and sound_card_ as they are now, so both must be set
        // before this line. impl_ in turn takes a reference to the windows and has to follow.
        if (!windows_) windows_ = std::make_unique<conference_windows>(window_services());
        if (!impl_) impl_ = std::make_unique<meetroomImpl>(conf_manager(), *windows_);
        qel::kx::subscribe_events(main_, info ? info->module : nullptr, qel::kx::events::type_sound_device,
                                  sound_events);
        start_requests();
        return true;
    }

    // Only the interface object goes. The session, the windows and the sound card stay until the
    // destructor.
    void on_unregist() override { impl_.reset(); }

    int32_t on_event(int32_t, int32_t id, intptr_t wparam, intptr_t lparam,
                     qel::kx::event_param* param) override {
        meetroom_event_center().SendEvent(static_cast<UiLib::UINT>(id), static_cast<UiLib::WPARAM>(wparam),
                                          static_cast<UiLib::LPARAM>(lparam), param);
        // The payload is released after the handlers have run, so a handler must copy what it
        // wants to keep.
        qel::kx::release_payload(param);
        return 0;
    }

private:
    conf_window_services window_services() {
        conf_window_services services;
        services.manager = &conf_manager();
        services.events = &meetroom_event_center();
        services.host = main_;
        services.sound_card = sound_card_;
        services.cameras = &camera_request();
        // These callbacks look the value up at each call, so a changed setting or account shows
        // without rebuilding the services.
        services.image_folder = [this] { return account_image_folder(); };
        services.share_server = [this] {
            return globals_.web_srv_ini_op.get_ent_url_config(L"qel_share_desktop_server", L"");
        };
        services.share_stream_key = [this] {
            return globals_.web_srv_ini_op.get_ent_url_config(L"qel_share_desktop_stream_key", L"");
        };
        services.own_id = [this] { return static_cast<int64_t>(globals_.user_mgr.get_user_number()); };
        services.lookup = [this](const std::wstring& user_id) { return face_from_cache(globals_, user_id); };
        return services;
    }

    // The account's image folder with "/" and a closing "/", read once per use here.
    std::wstring account_image_folder() const {
        const wchar_t* path = main_ ? main_->get_path(qel::kx::path_account_image) : nullptr;
        std::wstring folder = path ? path : L"";
        std::replace(folder.begin(), folder.end(), L'\\', L'/');
        // With the slashes turned, C:\a\img becomes C:/a/img/. An unknown folder stays empty and
        // does not become "/", which would name the root.
        if (!folder.empty() && folder.back() != L'/') folder += L'/';
        return folder;
    }

    void start_requests() {
        conf_context context;
        context.server_url = [this] {
            return globals_.web_srv_ini_op.get_ent_url_config(L"qel_client_metting_server_url", L"");
        };
        context.user_number = [this] { return globals_.user_mgr.get_user_number(); };
        context.user_name = [this] { return globals_.user_mgr.get_user_name(); };
        context.create_session = [](qelconf::if_video_conf::event_dispatch* sink) {
            media_factory();  // the session runs on the factory's devices
            return create_video_conf(sink);
        };
        // The manager borrows this pointer. The destructor body stops it before windows_ is
        // destroyed.
        context.windows = windows_.get();
        conf_manager().Start(std::move(context));

        camera_context cameras;
        cameras.host = main_;
        cameras.base_url = [this] {
            return globals_.web_srv_ini_op.get_ent_url_config(L"qel_kelvo_interface_url", L"");
        };
        cameras.token = [this] { return globals_.user_mgr.get_token(); };
        camera_request().SetContext(std::move(cameras));
    }

    qel::kx::imain* main_ = nullptr;
    qel::kx::statebank_wrapper globals_;
    qel::sound::isound_card_svc* sound_card_ = nullptr;
    std::unique_ptr<conference_windows> windows_;
    // Declared after windows_ and so destroyed before it, as it holds a reference to the windows.
    std::unique_ptr<meetroomImpl> impl_;
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
