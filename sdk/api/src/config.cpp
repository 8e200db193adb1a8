// The configuration facade: the service's client and enterprise configurations, the industry
// catalogue and the latest client version. The values the caller does not give are read here, on
// the calling thread, so a request carries the client's facts of the moment it was asked.

#include "parlo/service/config.h"

#include <vector>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_clients/config.h"
#include "parlo_core/utils.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::serviceCenterMgr;

// The configurations are always asked for in full: the client keeps no version of them.
constexpr std::int32_t kCurrentVersion = 0;
// The client's own version as the version service wants it: any, so the latest is answered.
constexpr const char* kAnyVersion = "0";

std::int16_t serviceDeviceType() {
    return static_cast<std::int16_t>(common::from(static_cast<types::DeviceType>(Utils::getDeviceType())));
}

}  // namespace

Config& Config::operator=(const Config&) = default;
Config& Config::operator=(Config&&) = default;

std::uint32_t Config::GetConfig(const std::wstring& urlType,
                                result::ResultCallback<result::ConfigResult> callback) {
    return serviceCenterMgr.doService<config::GetConfig>(callback, Utils::toUTF8(urlType), kCurrentVersion);
}

std::uint32_t Config::GetConfigs(result::ResultCallback<result::ConfigsResult> callback) {
    return serviceCenterMgr.doService<config::GetConfigs>(callback, kCurrentVersion);
}

std::uint32_t Config::GetConfigsNoLogin(result::ResultCallback<result::ConfigsResult> callback) {
    return serviceCenterMgr.doService<config::GetConfigsNoLogin>(
        callback, manager::accountMgr.getClientInfo(), kCurrentVersion);
}

std::uint32_t Config::GetEnterConfigs(const std::list<std::uint32_t>& enterIds,
                                      result::ResultCallback<result::EnterConfigsResult> callback) {
    const std::vector<std::int32_t> ids(enterIds.begin(), enterIds.end());
    return serviceCenterMgr.doService<config::GetEnterConfigs>(callback, ids);
}

std::uint32_t Config::GetIndustryDepts(std::uint32_t industryId,
                                       result::ResultCallback<result::IndustryDeptsResult> callback) {
    return serviceCenterMgr.doService<config::GetIndustryDepts>(callback,
                                                                static_cast<std::int32_t>(industryId));
}

std::uint32_t Config::GetIndustryDutys(std::uint32_t industryId,
                                       result::ResultCallback<result::IndustryDutysResult> callback) {
    return serviceCenterMgr.doService<config::GetIndustryDutys>(callback,
                                                                static_cast<std::int32_t>(industryId));
}

std::uint32_t Config::GetIndustrys(result::ResultCallback<result::IndustrysResult> callback) {
    return serviceCenterMgr.doService<config::GetIndustrys>(callback);
}

std::uint32_t Config::GetLatestVersion(result::ResultCallback<result::VersionResult> callback) {
    const std::string sid = manager::configMgr.getSid();
    const std::int16_t deviceType = serviceDeviceType();
    return serviceCenterMgr.doService<config::GetLatestVersion>(callback, sid, deviceType,
                                                                std::string(kAnyVersion));
}

}  // namespace parlo::service
