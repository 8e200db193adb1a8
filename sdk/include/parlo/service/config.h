#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/config_results.h"

namespace parlo::service {

// The service's configuration: address lists, enterprise settings, industries and the latest
// client version. Each returns a request id (0 when refused) and answers once on an SDK thread.
class PARLO_API Config {
public:
    Config() = default;
    Config(const Config&) = default;
    Config(Config&&) = default;
    Config& operator=(const Config&);
    Config& operator=(Config&&);

    static std::uint32_t GetConfig(const std::wstring& urlType,
                                   result::ResultCallback<result::ConfigResult> callback);
    static std::uint32_t GetConfigs(result::ResultCallback<result::ConfigsResult> callback);
    static std::uint32_t GetConfigsNoLogin(result::ResultCallback<result::ConfigsResult> callback);
    static std::uint32_t GetEnterConfigs(const std::list<std::uint32_t>& enterIds,
                                         result::ResultCallback<result::EnterConfigsResult> callback);
    static std::uint32_t GetIndustryDepts(std::uint32_t industryId,
                                          result::ResultCallback<result::IndustryDeptsResult> callback);
    static std::uint32_t GetIndustryDutys(std::uint32_t industryId,
                                          result::ResultCallback<result::IndustryDutysResult> callback);
    static std::uint32_t GetIndustrys(result::ResultCallback<result::IndustrysResult> callback);
    static std::uint32_t GetLatestVersion(result::ResultCallback<result::VersionResult> callback);
};

}  // namespace parlo::service
