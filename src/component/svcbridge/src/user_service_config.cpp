// The service configuration stored into the global data's service settings.
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/user_service_handler.h"

namespace qel::pub {
namespace {

constexpr std::int32_t kSuccess = 200;

// Holds the settings manager's own lock, the one its operations take, when there is a manager.
class SettingsLock {
public:
    explicit SettingsLock(qel::glb::iweb_srv_ini_op* settings) : settings_(settings) {
        if (settings_) settings_->lock();
    }
    ~SettingsLock() {
        if (settings_) settings_->unlock();
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

private:
    qel::glb::iweb_srv_ini_op* settings_;
};

}  // namespace

// The whole rewrite and its event happen under the settings' lock, so a reader on another
// thread never sees half a configuration. A failed answer reloads the files first, dropping
// what was never saved; a successful one is written back to url_config.dat. A failure is
// announced as one (same arguments): announced as a success, a login waiting for the
// configuration would start without it and a window could never say that it failed.
void UserServiceHandler::SaveConfig(const ConfigsResult& result, bool bBeforeLogin) {
    QEL_LOG_DEBUG(L"UserServiceHandler::SaveConfig ver, code = %d, bBeforeLogin = %d, size[%d]",
                  result.resultcode, bBeforeLogin ? 1 : 0, static_cast<int>(result.configs.size()));
    BridgeState& state = bridgeState();
    qel::kx::statebank_wrapper* globalData = state.globalData;
    qel::glb::iweb_srv_ini_op* settings = globalData ? globalData->web_srv_ini_op.get() : nullptr;
    SettingsLock hold(settings);
    if (settings) {
        if (result.resultcode != kSuccess) settings->load();
        for (const auto& item : result.configs)
            settings->set_string(item.sid.c_str(), item.urlType.c_str(), item.url.c_str());
        if (result.resultcode == kSuccess) settings->save();
    }
    const std::int32_t event = result.resultcode == kSuccess
                                   ? qel::kx::events::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS
                                   : qel::kx::events::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED;
    notify_event(0, event, bBeforeLogin ? 1 : 0, state.bIsLoginConfig.load() ? 1 : 0, nullptr);
    if (bBeforeLogin) state.bIsLoginConfig = false;
}

}  // namespace qel::pub
