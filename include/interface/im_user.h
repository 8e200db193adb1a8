#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's user facade ("idll.svcbridge.dll", interface name "IImUser"), as far as the
// global data asks it. A request returns its id (0 when refused); the answer reaches the user
// list later through the bridge.
class IImUser : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImUser";

    // The signed-in user's own information.
    virtual uint32_t GetUserInfo() = 0;
    virtual uint32_t GetPublicInfo(uint32_t user_number) = 0;
};

}  // namespace qel::pub
