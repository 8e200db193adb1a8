#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::pub {

// The SDK bridge's business-notice facade ("idll.svcbridge.dll"): the service's catalogue of
// business notices (pending notifications, groups, types, event and business templates). Every
// operation returns the request's id (0 when refused); the answers arrive as host events.
// Declaration order is slot order.
class IImBizNotify : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImBizNotify;

    virtual uint32_t GetNotifications() = 0;
    virtual uint32_t GetBizGroup(const std::wstring& groupCode) = 0;
    virtual uint32_t GetBizGroups() = 0;
    virtual uint32_t GetBizType(const std::wstring& typeCode) = 0;
    virtual uint32_t GetBizTypes() = 0;
    virtual uint32_t GetBizTypesByGroup(const std::wstring& groupCode) = 0;
    virtual uint32_t GetEventTemplate(const std::wstring& eventCode) = 0;
    virtual uint32_t GetEventTemplates(const std::wstring& bizTypeCode) = 0;
    virtual uint32_t GetBizTemplate(const std::wstring& templateCode) = 0;
    virtual uint32_t GetBizTemplates(const std::wstring& bizTypeCode) = 0;
};

}  // namespace qel::pub
