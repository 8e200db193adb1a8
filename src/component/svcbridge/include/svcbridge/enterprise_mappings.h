#pragma once

// The four ways an SDK directory record enters the enterprise cache, written once for every
// enterprise handler: the enterprise record, a department, a department membership and a member
// card. The caller holds the directory manager's lock.

#include <cstdint>
#include <parlo/types/enterprise.h>
#include <string>

#include "interface/directory_interface.h"

namespace qel::pub {

// The enterprise record's fields, the ready flag first; e-mail and contact stay as they were.
void ApplyEnterInfo(glb::ienterprise_info& enterprise, const parlo::types::EnterInfo& info);

// Adds (or moves) department `deptId` below `parent` and gives it `enterId` and the record's name,
// sort number and synopsis; the record's own id, parent and counts are not copied. Null when the
// cache refuses the id.
glb::idepart_info* AddDepartment(glb::ienterprise_info& enterprise, glb::idepart_info* parent,
                                 const std::wstring& deptId, std::int32_t enterId,
                                 const parlo::types::DepartmentInfo& record);

// The membership of `member.userNumber` in `department`, the employee created when absent; null
// when the cache refuses the user.
glb::iemployee_info* AddMembership(glb::ienterprise_info& enterprise, glb::idepart_info* department,
                                   const parlo::types::DeptMemberInfo& member);

// The cached employee `userNumber`, created without a membership when absent; null when refused.
glb::iemployee_info* CardHolder(glb::ienterprise_info& enterprise, std::uint32_t userNumber);

// The member card's fields; its enterprise, user number and extension are not copied.
void ApplyMemberCard(glb::iemployee_info& employee, const parlo::types::EnterUserInfo& card);

}  // namespace qel::pub
