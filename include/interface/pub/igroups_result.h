#pragma once

#include <list>
#include <parlo/types/group.h>

#include "interface/interface_base.h"

namespace qel::pub {

// The groups a group search found, in the service's order, posted with the result code by the
// bridge's group handlers. Plug-ins read the list directly: the layout (the base, then the
// list) is part of the interface.
class IGroupsResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IGroupsResult";

    std::list<parlo::types::GroupPublicInfo> groups;
};

// Starts with one reference, the creator's; the last release deletes it with its list.
class GroupsResultImpl : public IGroupsResult {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
};

}  // namespace qel::pub
