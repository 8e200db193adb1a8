#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::pub {

// The SDK bridge's page-authority facade ("idll.svcbridge.dll"): which client functions a web
// page holding `openJssdkToken` may call, answered as EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT.
class IImAuthority : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImAuthority;

    // The request's id, 0 when refused.
    virtual uint32_t GetOpenJssdkAuthorityByToken(const std::wstring& openJssdkToken) = 0;
};

}  // namespace qel::pub
