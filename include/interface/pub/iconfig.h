#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::pub {

// The SDK bridge's configuration facade ("idll.svcbridge.dll"): the service's configurations,
// the industry catalogue and the latest client version. Every operation returns the request's
// id (0 when refused); the answers arrive as host events or as changes of the global data.
// Declaration order is slot order.
class IConfig : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IConfig;

    // Refused (0, EVT_NEW_VERSION_AVAILABLE posted) while the service demands a newer client.
    virtual uint32_t GetConfigsNoLogin() = 0;
    virtual uint32_t GetConfigs() = 0;
    virtual uint32_t GetConfig(const std::wstring& urlType) = 0;
    virtual uint32_t GetIndustrys() = 0;
    virtual uint32_t GetEnterConfigs(const std::list<uint32_t>& enterIds) = 0;
    virtual uint32_t GetIndustryDepts(uint32_t industryId) = 0;
    virtual uint32_t GetIndustryDutys(uint32_t industryId) = 0;
    virtual uint32_t GetLatestVersion() = 0;
};

}  // namespace qel::pub
