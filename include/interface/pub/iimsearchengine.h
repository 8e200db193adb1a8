#pragma once

#include <cstdint>
#include <parlo/types/search.h>

#include "interface/interface_base.h"
#include "interface/module_ids.h"
#include "interface/pub/search_results.h"

namespace qel::pub {

// The SDK bridge's search facade ("idll.svcbridge.dll"): local full-text searches of the
// contacts. Each returns the request's id and later posts its hits as a result object
// (search_results.h) with the id as lparam. Declaration order is slot order.
class IImSearchEngine : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImSearchEngine;

    virtual uint32_t SearchFriendInfo(const parlo::types::SearchParam& param,
                                      parlo::types::SearchFriendOption option) = 0;
    virtual uint32_t SearchGroupName(const parlo::types::SearchParam& param) = 0;
    // Group 0 searches every group.
    virtual uint32_t SearchGroupMember(const parlo::types::SearchParam& param, uint32_t groupId) = 0;
    virtual uint32_t SearchEnterName(const parlo::types::SearchParam& param) = 0;
    // Enterprise 0 searches every enterprise.
    virtual uint32_t SearchEnterDeptName(const parlo::types::SearchParam& param, uint32_t enterId) = 0;
    virtual uint32_t SearchEnterUser(const parlo::types::SearchParam& param, uint32_t enterId,
                                     parlo::types::SearchEnterUserOption option) = 0;
};

}  // namespace qel::pub
