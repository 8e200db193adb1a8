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

    // Store the configuration items in the global data's service-URL configuration and post
    // 24177: wparam 1 after the pre-login request, 0 after the other; lparam whether the login
    // asked for it. The pre-login answer clears that flag.
    static void OnGetConfigsNoLogin(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result);
    static void OnGetConfigs(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result);
    static void OnGetConfig(std::uint32_t reqid, std::shared_ptr<ConfigResult> result);
    // Posts EVT_GET_INDUSTRYS_RESULT with the code as wparam.
    static void OnGetIndustrys(std::uint32_t reqid, std::shared_ptr<IndustrysResult> result);
    // Stores the enterprises' items (section = enterprise id) in memory; posts nothing.
    static void OnGetEnterConfigs(std::uint32_t reqid, std::shared_ptr<EnterConfigsResult> result);
    static void OnGetIndustryDepts(std::uint32_t reqid, std::shared_ptr<IndustryDeptsResult> result);
    static void OnGetIndustryDutys(std::uint32_t reqid, std::shared_ptr<IndustryDutysResult> result);
    // Keeps the latest and minimum versions in the global data's common data and announces an
    // update: EVT_NEW_VERSION_FIRST_NOTICE (wparam 1 forced, 0 optional) for the first update found
    // after start, else EVT_NEW_VERSION_AVAILABLE (wparam 1).
    static void OnGetLatestVersion(std::uint32_t reqid, std::shared_ptr<VersionResult> result);
};

}  // namespace qel::pub
