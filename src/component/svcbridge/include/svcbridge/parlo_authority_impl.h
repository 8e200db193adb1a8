#pragma once

#include "interface/pub/iim_authority.h"

namespace qel::pub {

// The page-authority facade: one request of the SDK's Authority class per page token.
class ParloAuthorityImpl : public IImAuthority {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t GetOpenJssdkAuthorityByToken(const std::wstring& openJssdkToken) override;
};

// The process's one page-authority facade.
ParloAuthorityImpl& authorityFacade();

}  // namespace qel::pub
