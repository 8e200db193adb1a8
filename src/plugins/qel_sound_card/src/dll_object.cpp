// The module object of qel_sound_card.dll: hands out the process-wide sound-card service, which
// checks the devices every 3 s on a timer of the UI thread.
#include <QTimer>
#include <cwchar>
#include <memory>

#include "interface/dll_object_base.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "sound_card_svc_impl.h"

namespace {

constexpr int refresh_period_ms = 3000;
constexpr uint32_t item_audio_agc = 25;

std::shared_ptr<void> start_timer(std::function<void()> tick) {
    auto timer = std::make_shared<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, std::move(tick));
    timer->start(refresh_period_ms);
    return timer;
}

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::sound_card) {}
    ~dll_object() override { service_.reset(); }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || !service_) return false;
        return service_->query_interface(out, name);
    }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        main_ = info ? info->main : nullptr;
        log_interface::instance()->bind(main_, name(), L"qel_sound_card", QEL_WFILE, __LINE__);
        QEL_LOG_DEBUG(L"qel_sound_card log initial ok !");
        if (!globals_.init(main_)) return false;
        if (!service_) {
            qel::sound::service_context context;
            context.main = main_;
            context.read_agc = [this] { return read_agc(); };
            context.write_agc = [this](int32_t value) { write_agc(value); };
            context.start_refresh_timer = start_timer;
            service_ = std::make_unique<qel::sound::sound_card_svc_impl>(sndio::open_sound_backend(),
                                                                         std::move(context));
        }
        if (service_->init()) return true;
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"sound_svc_impl->init() failed");
        return false;
    }

    void on_unregist() override {}

    int32_t on_event(int32_t, int32_t, intptr_t, intptr_t, qel::kx::event_param* param) override {
        qel::kx::release_payload(param);
        return 0;
    }

private:
    int32_t read_agc() {
        auto* settings = globals_.cfg_mgr.get();
        if (!settings) return 0;
        settings->lock();
        qel::kx::interface_lock guard(settings);
        return settings->audio_agc;
    }
    void write_agc(int32_t value) {
        auto* settings = globals_.cfg_mgr.get();
        if (!settings) return;
        {
            settings->lock();
            qel::kx::interface_lock guard(settings);
            settings->audio_agc = value;
        }
        settings->save_user_settings(item_audio_agc);
    }

    qel::kx::imain* main_ = nullptr;
    qel::kx::statebank_wrapper globals_;
    std::unique_ptr<qel::sound::sound_card_svc_impl> service_;
};

}  // namespace

QEL_EXPORT_CREATE_OBJ(dll_object)
