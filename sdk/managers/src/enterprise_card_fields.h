#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parlo_managers/enterprise_mgr.h"

namespace parlo::manager::enterprise_detail {

// One optional field of a stored member card: whether the card carries it, its setter, and its
// value as the failure line shows it (contact details by their length).
struct CardField {
    const char* failure;  // nullptr: the line starts with the ids
    const char* valuePiece;
    bool minusOneAbsent;  // a change record's -1 leaves the stored value
    std::function<bool(const enterprise_rpc::EnterUserInfo&)> isSet;
    std::function<bool(std::uint32_t, std::uint32_t, const enterprise_rpc::EnterUserInfo&)> write;
    std::function<std::string(const enterprise_rpc::EnterUserInfo&)> value;
};

// In the order a saved card writes them: email, extend, fax, identity, mobile, officePhone,
// officePhoneExt, realName, staffid, state.
const std::vector<CardField>& cardFields();

}  // namespace parlo::manager::enterprise_detail
