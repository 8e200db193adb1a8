#include "svcbridge/parlo_config_impl.h"

#include "parlo/service/config.h"
#include "svcbridge/config_service_handler.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/version_check.h"

namespace qel::pub {

using parlo::service::Config;

uint32_t ParloConfigImpl::GetConfigsNoLogin() {
    // While an update is forced the configuration stays as it is; the version request still goes
    // out, since it is how the demand is learned.
    if (ForcedUpdateRefuses(L"ParloConfigImpl::GetConfigsNoLogin force update!!")) return 0;
    return requestMgr().DoRequest(Config::GetConfigsNoLogin, "parlo::service::Config::GetConfigsNoLogin",
                                  ConfigServiceHandler::OnGetConfigsNoLogin);
}

uint32_t ParloConfigImpl::GetConfigs() {
    return requestMgr().DoRequest(Config::GetConfigs, "parlo::service::Config::GetConfigs",
                                  ConfigServiceHandler::OnGetConfigs);
}

uint32_t ParloConfigImpl::GetConfig(const std::wstring& urlType) {
    return requestMgr().DoRequest(Config::GetConfig, "parlo::service::Config::GetConfig",
                                  ConfigServiceHandler::OnGetConfig, urlType);
}

uint32_t ParloConfigImpl::GetIndustrys() {
    return requestMgr().DoRequest(Config::GetIndustrys, "parlo::service::Config::GetIndustrys",
                                  ConfigServiceHandler::OnGetIndustrys);
}

uint32_t ParloConfigImpl::GetEnterConfigs(const std::list<uint32_t>& enterIds) {
    return requestMgr().DoRequest(Config::GetEnterConfigs, "parlo::service::Config::GetEnterConfigs",
                                  ConfigServiceHandler::OnGetEnterConfigs, enterIds);
}

uint32_t ParloConfigImpl::GetIndustryDepts(uint32_t industryId) {
    return requestMgr().DoRequest(Config::GetIndustryDepts, "parlo::service::Config::GetIndustryDepts",
                                  ConfigServiceHandler::OnGetIndustryDepts, industryId);
}

uint32_t ParloConfigImpl::GetIndustryDutys(uint32_t industryId) {
    return requestMgr().DoRequest(Config::GetIndustryDutys, "parlo::service::Config::GetIndustryDutys",
                                  ConfigServiceHandler::OnGetIndustryDutys, industryId);
}

uint32_t ParloConfigImpl::GetLatestVersion() {
    return requestMgr().DoRequest(Config::GetLatestVersion, "parlo::service::Config::GetLatestVersion",
                                  ConfigServiceHandler::OnGetLatestVersion);
}

ParloConfigImpl& configFacade() {
    static ParloConfigImpl facade;
    return facade;
}

}  // namespace qel::pub
