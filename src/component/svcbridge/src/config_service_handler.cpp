#include "svcbridge/config_service_handler.h"

#include <atomic>
#include <string>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

constexpr std::int32_t kSuccess = 200;

// The first update found after start is announced as a first notice; later ones as available.
std::atomic<bool> firstVersionNotice{true};

qel::glb::iweb_srv_ini_op* serviceUrls() {
    qel::kx::statebank_wrapper* globalData = bridgeState().globalData;
    return globalData ? globalData->web_srv_ini_op.get() : nullptr;
}

// Holds the service-URL configuration's own lock, when there is one.
class ConfigLock {
public:
    explicit ConfigLock(qel::glb::iweb_srv_ini_op* urls) : urls_(urls) {
        if (urls_) urls_->lock();
    }
    ~ConfigLock() {
        if (urls_) urls_->unlock();
    }
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;

private:
    qel::glb::iweb_srv_ini_op* urls_;
};

// 24177 with wparam 1 for the pre-login configuration and the login flag as lparam.
void postConfigEvent(bool beforeLogin) {
    BridgeState& state = bridgeState();
    const intptr_t askedByLogin =
        beforeLogin ? state.bIsLoginConfig.exchange(false) : state.bIsLoginConfig.load();
    notify_event(0, ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, beforeLogin ? 1 : 0, askedByLogin,
                 nullptr);
}

// Stores the items (section = sid, key = URL type, value = URL) and posts 24177, all under the
// configuration's lock so readers never see half a configuration. A failed answer first reloads
// the configuration from its files, dropping unsaved changes; a successful one is written back.
void storeConfigs(const ConfigServiceHandler::ConfigsResult& result, bool beforeLogin) {
    qel::glb::iweb_srv_ini_op* urls = serviceUrls();
    ConfigLock guard(urls);
    if (urls) {
        if (result.resultcode != kSuccess) urls->load();
        for (const auto& item : result.configs)
            urls->set_string(item.sid.c_str(), item.urlType.c_str(), item.url.c_str());
        if (result.resultcode == kSuccess) urls->save();
    }
    postConfigEvent(beforeLogin);
}

// 22238 for the first update found after start (wparam 1 when forced), else 24299 (wparam 1).
void announceVersion(bool forced, bool newer) {
    if ((forced || newer) && firstVersionNotice.exchange(false)) {
        notify_event(0, ev::EVT_NEW_VERSION_FIRST_NOTICE, forced ? 1 : 0, 0, nullptr);
        return;
    }
    notify_event(0, ev::EVT_NEW_VERSION_AVAILABLE, 1, 0, nullptr);
}

}  // namespace

void ConfigServiceHandler::OnGetConfigsNoLogin(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetConfigsNoLogin", reqid, result);
    storeConfigs(*result, true);
}

void ConfigServiceHandler::OnGetConfigs(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetConfigs", reqid, result);
    storeConfigs(*result, false);
}

void ConfigServiceHandler::OnGetConfig(std::uint32_t reqid, std::shared_ptr<ConfigResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetConfig", reqid, result);
}

void ConfigServiceHandler::OnGetIndustrys(std::uint32_t reqid, std::shared_ptr<IndustrysResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetIndustrys", reqid, result);
    if (result && result->industrys.empty())
        QEL_LOG_INFO(L"ConfigServiceHandler::OnGetIndustrys(): Industrys is empty");
    notify_event(0, ev::EVT_GET_INDUSTRYS_RESULT, result ? result->resultcode : 0, 0, nullptr);
}

void ConfigServiceHandler::OnGetEnterConfigs(std::uint32_t reqid,
                                             std::shared_ptr<EnterConfigsResult> result) {
    if (!HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetEnterConfigs", reqid, result))
        return;
    if (result->resultcode != kSuccess) return;
    if (result->configs.empty()) {
        QEL_LOG_INFO(L"ConfigServiceHandler::OnGetEnterConfigs(): result size 0");
        return;
    }
    // Memory only: the enterprises' addresses are written out with the next save.
    qel::glb::iweb_srv_ini_op* urls = serviceUrls();
    if (!urls) return;
    for (const auto& item : result->configs)
        urls->set_string(std::to_wstring(static_cast<std::int32_t>(item.enterId)).c_str(),
                         item.urlType.c_str(), item.url.c_str());
}

void ConfigServiceHandler::OnGetIndustryDepts(std::uint32_t reqid,
                                              std::shared_ptr<IndustryDeptsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetIndustryDepts", reqid, result);
}

void ConfigServiceHandler::OnGetIndustryDutys(std::uint32_t reqid,
                                              std::shared_ptr<IndustryDutysResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetIndustryDutys", reqid, result);
}

void ConfigServiceHandler::OnGetLatestVersion(std::uint32_t reqid, std::shared_ptr<VersionResult> result) {
    if (!HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetLatestVersion", reqid, result))
        return;
    if (result->resultcode != kSuccess) return;
    qel::kx::statebank_wrapper* globalData = bridgeState().globalData;
    qel::glb::icommon_data_mgr* data = globalData ? globalData->common_data_mgr.get() : nullptr;
    if (!data) return;
    data->set_latest_version(result->result.latestVersion.c_str());
    data->set_min_version(result->result.minimumVersion.c_str());
    const bool forced = data->needs_forced_update();
    announceVersion(forced, !forced && data->has_newer_version());
}

}  // namespace qel::pub
