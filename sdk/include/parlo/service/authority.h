#pragma once

#include <cstdint>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/account_results.h"

namespace parlo::service {

// The open JS-SDK authority bound to a token handed to the client for web content.
class PARLO_API Authority {
public:
    Authority() = default;
    Authority(const Authority&) = default;
    Authority(Authority&&) = default;
    Authority& operator=(const Authority&);
    Authority& operator=(Authority&&);

    static std::uint32_t GetOpenJssdkAuthorityByToken(
        const std::wstring& token, result::ResultCallback<result::OpenJssdkResult> callback);
};

}  // namespace parlo::service
