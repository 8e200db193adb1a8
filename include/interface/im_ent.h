#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's enterprise facade ("idll.svcbridge.dll", interface name "IImEnt"), as far as
// the global data asks it. A request returns its id (0 when refused); the answer reaches the
// enterprise directory later through the bridge, never through the caller.
class IImEnt : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImEnt";

    virtual uint32_t GetEnterInfo(uint32_t ent_id) = 0;
    virtual uint32_t GetEnterUserInfo(uint32_t ent_id, uint32_t user_id) = 0;
};

}  // namespace qel::pub
