#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's group facade ("idll.svcbridge.dll", interface name "IImGroup"), as far as
// the global data asks it. A request returns its id (0 when refused); the answer updates the
// group records later through the bridge.
class IImGroup : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImGroup";

    virtual uint32_t GetGroupMember(uint32_t group_number, uint32_t user_number) = 0;
};

}  // namespace qel::pub
