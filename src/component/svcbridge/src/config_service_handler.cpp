#include "svcbridge/config_service_handler.h"

#include <atomic>
#include <string>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"
#include "svcbridge/user_service_handler.h"
#include "winport/profile.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

constexpr std::int32_t kSuccess = 200;
constexpr const wchar_t* kAnyChannel = L"DEFAULT";

#define SITE(name) QEL_CALLBACK_SITE(L"ConfigServiceHandler::" name)

// The first update found after start goes out as a first notice, exactly once even when two
// answers arrive together.
std::atomic<bool> first_version_notice{true};

// "sid" of section "VersionInfo" in the program folder's Version.ini; empty when absent.
std::wstring localChannel() {
    qel::kx::imain* host = bridgeState().host;
    const wchar_t* program = host ? host->get_path(qel::kx::path_exe) : nullptr;
    if (!program) return {};
    std::wstring file = program;
    if (!file.empty() && file.back() != L'/' && file.back() != L'\\') file += L'/';
    return winport::get_profile_string(L"VersionInfo", L"sid", L"", file + L"Version.ini", 255);
}

// 22238 (wparam 1 forced, 0 optional) for the first update found after start; every other
// answer 24299 with wparam 1.
void announceVersion(bool forced, bool newer) {
    if ((forced || newer) && first_version_notice.exchange(false)) {
        notify_event(0, ev::EVT_NEW_VERSION_FIRST_NOTICE, forced ? 1 : 0, 0, nullptr);
        return;
    }
    notify_event(0, ev::EVT_NEW_VERSION_AVAILABLE, 1, 0, nullptr);
}

}  // namespace

void ConfigServiceHandler::OnGetConfigsNoLogin(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result) {
    RunResultCallback(
        SITE("OnGetConfigsNoLogin"), reqid, std::move(result),
        [](const FiledArguments&, ConfigsResult& answer) { UserServiceHandler::SaveConfig(answer, true); });
}

void ConfigServiceHandler::OnGetConfigs(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result) {
    RunResultCallback(
        SITE("OnGetConfigs"), reqid, std::move(result),
        [](const FiledArguments&, ConfigsResult& answer) { UserServiceHandler::SaveConfig(answer, false); });
}

void ConfigServiceHandler::OnGetConfig(std::uint32_t reqid, std::shared_ptr<ConfigResult> result) {
    RunResultCallback(SITE("OnGetConfig"), reqid, std::move(result),
                      [](const FiledArguments&, ConfigResult&) {});
}

void ConfigServiceHandler::OnGetIndustrys(std::uint32_t reqid, std::shared_ptr<IndustrysResult> result) {
    QEL_TRACE_SCOPE(L"ConfigServiceHandler::OnGetIndustrys");
    RunResultCallback(
        SITE("OnGetIndustrys"), reqid, std::move(result), [](const FiledArguments&, IndustrysResult& answer) {
            if (answer.industrys.empty()) {
                QEL_LOG_INFO(L"ConfigServiceHandler::OnGetIndustrys(): Industrys is empty");
                return;
            }
            auto* table = new qel::kx::iint2str_map_impl;
            for (const auto& industry : answer.industrys)
                table->insert(static_cast<std::int32_t>(industry.id), industry.name.c_str(), true);
            postWithObjects(ev::EVT_GET_INDUSTRYS_RESULT,
                            reinterpret_cast<intptr_t>(static_cast<qel::kx::iint2str_map*>(table)), 0,
                            nullptr, table);
        });
}

void ConfigServiceHandler::OnGetEnterConfigs(std::uint32_t reqid,
                                             std::shared_ptr<EnterConfigsResult> result) {
    RunResultCallback(
        SITE("OnGetEnterConfigs"), reqid, std::move(result),
        [](const FiledArguments&, EnterConfigsResult& answer) {
            if (answer.resultcode != kSuccess) return;
            if (answer.configs.empty()) {
                QEL_LOG_DEBUG(L"ConfigServiceHandler::OnGetEnterConfigs(): result size 0");
                return;
            }
            qel::kx::imain* host = bridgeState().host;
            void* found = nullptr;
            if (!host ||
                !host->query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op") ||
                !found) {
                QEL_LOG_DEBUG(
                    L"ConfigServiceHandler::OnGetEnterConfigs(): web_srv_ini_op_helper init failed");
                return;
            }
            // Memory only: the enterprises' addresses are written out with the next save.
            qel::kx::iface_holder<qel::glb::iweb_srv_ini_op> settings(
                static_cast<qel::glb::iweb_srv_ini_op*>(found));
            for (const auto& item : answer.configs)
                settings->set_string(std::to_wstring(static_cast<std::int32_t>(item.enterId)).c_str(),
                                     item.urlType.c_str(), item.url.c_str());
        });
}

void ConfigServiceHandler::OnGetIndustryDepts(std::uint32_t reqid,
                                              std::shared_ptr<IndustryDeptsResult> result) {
    RunResultCallback(SITE("OnGetIndustryDepts"), reqid, std::move(result),
                      [](const FiledArguments&, IndustryDeptsResult&) {});
}

void ConfigServiceHandler::OnGetIndustryDutys(std::uint32_t reqid,
                                              std::shared_ptr<IndustryDutysResult> result) {
    RunResultCallback(SITE("OnGetIndustryDutys"), reqid, std::move(result),
                      [](const FiledArguments&, IndustryDutysResult&) {});
}

void ConfigServiceHandler::OnGetLatestVersion(std::uint32_t reqid, std::shared_ptr<VersionResult> result) {
    QEL_TRACE_SCOPE(L"ConfigServiceHandler::OnGetLatestVersion");
    RunResultCallback(
        SITE("OnGetLatestVersion"), reqid, std::move(result),
        [](const FiledArguments&, VersionResult& answer) {
            if (answer.resultcode != kSuccess) return;
            const std::wstring channel = localChannel();
            if (channel.empty()) {
                QEL_LOG_INFO(L"ConfigServiceHandler::OnGetLatestVersion sCurSid empty!");
                return;
            }
            const auto& version = answer.result;
            if (version.sid != channel && version.sid != kAnyChannel) {
                QEL_LOG_INFO(L"ConfigServiceHandler::OnGetLatestVersion sSid=%ls, sCurSid=%ls!",
                             version.sid.c_str(), channel.c_str());
                return;
            }
            if (version.deviceType != parlo::types::DeviceType::Windows) {
                QEL_LOG_INFO(L"ConfigServiceHandler::OnGetLatestVersion no pc client version! nDevType=%d!",
                             static_cast<int>(version.deviceType));
                return;
            }
            QEL_LOG_INFO(
                L"ConfigServiceHandler::OnGetLatestVersion(): SID=[%ls], latestVersion=[%ls], "
                L"minimumVersion=[%ls], updateContent=[%ls]",
                version.sid.c_str(), version.latestVersion.c_str(), version.minimumVersion.c_str(),
                version.updateContent.c_str());
            qel::glb::icommon_data_mgr* data = commonData();
            if (!data) return;
            data->set_latest_version(version.latestVersion.c_str());
            data->set_min_version(version.minimumVersion.c_str());
            data->set_update_content(version.latestVersion.c_str(), version.updateContent.c_str());
            const bool forced = data->needs_forced_update();
            announceVersion(forced, !forced && data->has_newer_version());
        });
}

}  // namespace qel::pub
