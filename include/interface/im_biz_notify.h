#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's business-notification facade ("idll.svcbridge.dll", interface name
// "IImBizNotify"), as far as the notification centre asks it. A request returns its id (0 when
// refused); the answers reach the centre later through its insert operations.
class IImBizNotify : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImBizNotify";

    // The whole configuration: groups, types, event and business templates.
    virtual uint32_t GetNotifications() = 0;
    virtual uint32_t GetEventTemplate(const wchar_t* event_code) = 0;
    virtual uint32_t GetBizTemplate(const wchar_t* template_code) = 0;
    virtual uint32_t GetBizGroup(const wchar_t* group_code) = 0;
    virtual uint32_t GetBizGroups() = 0;
    virtual uint32_t GetBizType(const wchar_t* type_code) = 0;
    // The templates of one type.
    virtual uint32_t GetEventTemplates(const wchar_t* type_code) = 0;
    virtual uint32_t GetBizTemplates(const wchar_t* type_code) = 0;
};

}  // namespace qel::pub
