#pragma once

#include <cstdint>
#include <list>

#include "interface/interface_base.h"

// The SDK's own enumeration (parlo/types/presence.h), declared here without its header.
namespace parlo::types {
enum class IMStatus : int32_t;
}  // namespace parlo::types

namespace qel::pub {

// The SDK bridge's presence facade ("idll.svcbridge.dll"): the own presence and the presence of
// other users. Each operation returns the request's id (0 when refused). Declaration order is
// slot order.
class IPubStatus : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IPubStatus";

    // The SDK's presence value: 0 is offline.
    virtual uint32_t ChangeStatus(parlo::types::IMStatus status) = 0;
    virtual uint32_t GetUserStatus(uint32_t userId) = 0;
    virtual uint32_t GetUsersStatus(const std::list<uint32_t>& userIds) = 0;
};

}  // namespace qel::pub
