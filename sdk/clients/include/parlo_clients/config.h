#pragma once

// The configuration service's request classes: configuration entries (also before login), the
// enterprises' URL configurations, the industry catalogue and the latest client version. None
// keeps anything; the version the server attaches to configurations is dropped.

#include <rpc/ConfigService.h>
#include <tuple>

#include "parlo/service/result/config_results.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::config {

namespace rpc = ::pro::ferlo::sys::cross::client::config::service;

namespace rows {

template <class Args, class Presult, class Reply, class Record>
struct Config : MethodTypes<Args, Presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvConfigService";
};

struct GetConfig : Config<rpc::ConfigService_getConfig_pargs, rpc::ConfigService_getConfig_presult,
                          rpc::ConfigResult, result::ConfigResult> {
    static constexpr const char* method = "getConfig";
    static constexpr auto arguments = std::tuple{argument(&Args::urlType, "urlType", shown),
                                                 argument(&Args::currentVersion, "currentVersion")};
    static void fill(Record& record, const Reply& reply);
};

struct GetConfigs : Config<rpc::ConfigService_getConfigs_pargs, rpc::ConfigService_getConfigs_presult,
                           rpc::ConfigsResult, result::ConfigsResult> {
    static constexpr const char* method = "getConfigs";
    static constexpr auto arguments = std::tuple{argument(&Args::currentVersion, "currentVersion")};
    static void fill(Record& record, const Reply& reply);
};

struct GetConfigsNoLogin
    : Config<rpc::ConfigService_getConfigsNoLogin_pargs, rpc::ConfigService_getConfigsNoLogin_presult,
             rpc::ConfigsResult, result::ConfigsResult> {
    static constexpr const char* method = "getConfigsNoLogin";
    static constexpr auto arguments = std::tuple{argument(&Args::clientInfo, "clientInfo"),
                                                 argument(&Args::currentVersion, "currentVersion")};
    static void fill(Record& record, const Reply& reply);
};

struct GetEnterConfigs
    : Config<rpc::ConfigService_getEnterConfigs_pargs, rpc::ConfigService_getEnterConfigs_presult,
             rpc::EnterConfigsResult, result::EnterConfigsResult> {
    static constexpr const char* method = "getEnterConfigs";
    static constexpr auto arguments = std::tuple{argument(&Args::enterIds, "enterIds", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct GetIndustrys : Config<rpc::ConfigService_getIndustrys_pargs, rpc::ConfigService_getIndustrys_presult,
                             rpc::IndustrysResult, result::IndustrysResult> {
    static constexpr const char* method = "getIndustrys";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

struct GetIndustryDepts
    : Config<rpc::ConfigService_getIndustryDepts_pargs, rpc::ConfigService_getIndustryDepts_presult,
             rpc::IndustryDeptsResult, result::IndustryDeptsResult> {
    static constexpr const char* method = "getIndustryDepts";
    static constexpr auto arguments = std::tuple{argument(&Args::industryId, "industryId")};
    static void fill(Record& record, const Reply& reply);
};

struct GetIndustryDutys
    : Config<rpc::ConfigService_getIndustryDutys_pargs, rpc::ConfigService_getIndustryDutys_presult,
             rpc::IndustryDutysResult, result::IndustryDutysResult> {
    static constexpr const char* method = "getIndustryDutys";
    static constexpr auto arguments = std::tuple{argument(&Args::industryId, "industryId")};
    static void fill(Record& record, const Reply& reply);
};

struct GetLatestVersion
    : Config<rpc::ConfigService_getLatestVersion_pargs, rpc::ConfigService_getLatestVersion_presult,
             rpc::VersionResult, result::VersionResult> {
    static constexpr const char* method = "getLatestVersion";
    static constexpr auto arguments =
        std::tuple{argument(&Args::sid, "sid", shown), argument(&Args::deviceType, "deviceType"),
                   argument(&Args::version, "version", shown)};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

class GetConfig final : public ServiceRequest<rows::GetConfig> {};
class GetConfigs final : public ServiceRequest<rows::GetConfigs> {};
class GetConfigsNoLogin final : public ServiceRequest<rows::GetConfigsNoLogin> {};
class GetEnterConfigs final : public ServiceRequest<rows::GetEnterConfigs> {};
class GetIndustrys final : public ServiceRequest<rows::GetIndustrys> {};
class GetIndustryDepts final : public ServiceRequest<rows::GetIndustryDepts> {};
class GetIndustryDutys final : public ServiceRequest<rows::GetIndustryDutys> {};
class GetLatestVersion final : public ServiceRequest<rows::GetLatestVersion> {};

}  // namespace parlo::service::config

namespace parlo::service {

extern template class ServiceRequest<config::rows::GetConfig>;
extern template class ServiceRequest<config::rows::GetConfigs>;
extern template class ServiceRequest<config::rows::GetConfigsNoLogin>;
extern template class ServiceRequest<config::rows::GetEnterConfigs>;
extern template class ServiceRequest<config::rows::GetIndustrys>;
extern template class ServiceRequest<config::rows::GetIndustryDepts>;
extern template class ServiceRequest<config::rows::GetIndustryDutys>;
extern template class ServiceRequest<config::rows::GetLatestVersion>;

}  // namespace parlo::service
