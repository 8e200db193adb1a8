#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's helper facade ("idll.svcbridge.dll"): cancelling the SDK's requests, dropping
// the long connection and fetching user or group information the global data lacks. Every
// operation is synchronous and files no request. Declaration order is slot order.
class IHelper : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IHelper";

    // 0 (what a refused call returns) is logged and ignored.
    virtual void CancelService(uint32_t reqid) = 0;
    virtual void CancelAllService() = 0;
    // Kind 1: the user `id`; kind 2: the group `id`; any other kind: nothing.
    virtual void PrefetchInfo(uint32_t id, int32_t kind) = 0;
    virtual void DisconnectLong() = 0;
};

}  // namespace qel::pub
