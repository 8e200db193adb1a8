#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/config_results.h"

namespace qel::pub {

// The result handlers of the configuration facade, one per operation.
class ConfigServiceHandler {
public:
    using ConfigResult = parlo::service::result::ConfigResult;
    using ConfigsResult = parlo::service::result::ConfigsResult;
    using EnterConfigsResult = parlo::service::result::EnterConfigsResult;
    using IndustrysResult = parlo::service::result::IndustrysResult;
    using IndustryDeptsResult = parlo::service::result::IndustryDeptsResult;
    using IndustryDutysResult = parlo::service::result::IndustryDutysResult;
    using VersionResult = parlo::service::result::VersionResult;

    // UserServiceHandler::SaveConfig with bBeforeLogin 1 for the pre-login request, 0 for the
    // other, whatever the code.
    static void OnGetConfigsNoLogin(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result);
    static void OnGetConfigs(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result);
    static void OnGetConfig(std::uint32_t reqid, std::shared_ptr<ConfigResult> result);
    // A non-empty list posts EVT_GET_INDUSTRYS_RESULT with an iint2str_map id -> name as wparam
    // and obj2; an empty one is logged.
    static void OnGetIndustrys(std::uint32_t reqid, std::shared_ptr<IndustrysResult> result);
    // Stores the enterprises' items (section = enterprise id) in memory through the settings the
    // host finds by name; posts nothing.
    static void OnGetEnterConfigs(std::uint32_t reqid, std::shared_ptr<EnterConfigsResult> result);
    static void OnGetIndustryDepts(std::uint32_t reqid, std::shared_ptr<IndustryDeptsResult> result);
    static void OnGetIndustryDutys(std::uint32_t reqid, std::shared_ptr<IndustryDutysResult> result);
    // A version for this channel (Version.ini's sid, or "DEFAULT") and the desktop (device 1):
    // the latest and minimum versions and the update content go to the common data and an update
    // is announced: EVT_NEW_VERSION_FIRST_NOTICE (wparam 1 forced, 0 optional) for the first update
    // found after start, else EVT_NEW_VERSION_AVAILABLE (wparam 1).
    static void OnGetLatestVersion(std::uint32_t reqid, std::shared_ptr<VersionResult> result);
};

}  // namespace qel::pub
