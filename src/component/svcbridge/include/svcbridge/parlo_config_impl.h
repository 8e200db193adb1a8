#pragma once

#include "interface/pub/iconfig.h"

namespace qel::pub {

// The configuration facade: each operation is one request of the SDK's Config class, filed
// under "parlo::service::Config::<operation>".
class ParloConfigImpl : public IConfig {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t GetConfigsNoLogin() override;
    uint32_t GetConfigs() override;
    uint32_t GetConfig(const std::wstring& urlType) override;
    uint32_t GetIndustrys() override;
    uint32_t GetEnterConfigs(const std::list<uint32_t>& enterIds) override;
    uint32_t GetIndustryDepts(uint32_t industryId) override;
    uint32_t GetIndustryDutys(uint32_t industryId) override;
    uint32_t GetLatestVersion() override;
};

// The process's one configuration facade.
ParloConfigImpl& configFacade();

}  // namespace qel::pub
