#pragma once

// The organisation of one full download, indexed once, and the walk that places it below a
// cached department; the users' public profiles that come with directory results.

#include <cstdint>
#include <parlo/service/result/enterprise_results.h>
#include <parlo/types/user.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "interface/directory_interface.h"

namespace qel::pub {

// A full download by parent department, by department and by user; equal keys keep the order of
// the result's lists and a user's first card wins. Points into the result it was made from.
struct OrgTables {
    explicit OrgTables(const parlo::service::result::EnterFullResult& result);

    std::unordered_map<std::wstring, std::vector<const parlo::types::DepartmentInfo*>> departmentsByParent;
    std::unordered_map<std::wstring, std::vector<const parlo::types::DeptMemberInfo*>> membersByDepartment;
    std::unordered_map<std::uint32_t, const parlo::types::EnterUserInfo*> cardsByUser;
};

// Adds below `top` every department and membership of `tables` that descends from it: each
// department's own children and members first, then its children's subtrees in the order added.
// A department is placed once: a record naming one already placed (a parent cycle, a repeat, the
// top itself) is cut with one log line, and a chain of any depth is walked without recursion.
void BuildDepartmentSubtree(glb::ienterprise_info& enterprise, glb::idepart_info& top,
                            const OrgTables& tables);

// Merges public profiles into the user cache and, for the signed-in user, into the empty texts
// (and the sex) of the user manager's record. Takes the user manager's and the user cache's locks.
void ApplyPublicProfiles(const std::vector<const parlo::types::UserPublicInfo*>& profiles);

}  // namespace qel::pub
