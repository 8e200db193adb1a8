#include "svcbridge/enterprise_org_tree.h"

#include <unordered_set>

#include "interface/interface_base.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_mappings.h"

namespace qel::pub {

OrgTables::OrgTables(const parlo::service::result::EnterFullResult& result) {
    for (const auto& department : result.depts)
        departmentsByParent[department.parentId].push_back(&department);
    for (const auto& member : result.deptMembers) membersByDepartment[member.deptId].push_back(&member);
    for (const auto& user : result.users) cardsByUser.emplace(user.enterUser.userNumber, &user.enterUser);
}

namespace {

// Adds the direct children and members of `department`; the children added, in order.
std::vector<glb::idepart_info*> PlaceLevel(glb::ienterprise_info& enterprise, glb::idepart_info& department,
                                           const OrgTables& tables,
                                           std::unordered_set<std::wstring>& placed) {
    std::vector<glb::idepart_info*> children;
    const std::wstring id = department.get_depart_id();
    if (const auto found = tables.departmentsByParent.find(id); found != tables.departmentsByParent.end()) {
        for (const parlo::types::DepartmentInfo* record : found->second) {
            if (placed.count(record->deptId)) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::BuildDepartmentSubtree(): dep[%ls] already placed, "
                    L"its record under parent dep[%ls] is cut, ent[%d]",
                    record->deptId.c_str(), id.c_str(), enterprise.get_ent_id());
                continue;
            }
            glb::idepart_info* child =
                AddDepartment(enterprise, &department, record->deptId, enterprise.get_ent_id(), *record);
            if (!child) continue;
            placed.insert(record->deptId);
            children.push_back(child);
        }
    }
    if (const auto found = tables.membersByDepartment.find(id); found != tables.membersByDepartment.end()) {
        for (const parlo::types::DeptMemberInfo* member : found->second) {
            glb::iemployee_info* employee = AddMembership(enterprise, &department, *member);
            if (!employee) continue;
            if (const auto card = tables.cardsByUser.find(member->userNumber);
                card != tables.cardsByUser.end())
                ApplyMemberCard(*employee, *card->second);
        }
    }
    return children;
}

}  // namespace

void BuildDepartmentSubtree(glb::ienterprise_info& enterprise, glb::idepart_info& top,
                            const OrgTables& tables) {
    std::unordered_set<std::wstring> placed{top.get_depart_id()};
    std::vector<glb::idepart_info*> pending{&top};
    while (!pending.empty()) {
        glb::idepart_info* department = pending.back();
        pending.pop_back();
        const auto children = PlaceLevel(enterprise, *department, tables, placed);
        // The first child is walked next, as a recursive walk would.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

namespace {

void FillIfEmpty(kx::istr* field, const std::wstring& value) {
    const wchar_t* current = field->c_str();
    if (!current || !*current) field->assign(value.c_str());
}

void MergeIntoOwnRecord(glb::iuser_mgr& users, const parlo::types::UserPublicInfo& profile) {
    users.lock();
    kx::interface_lock guard(&users);
    if (!users.user) return;
    FillIfEmpty(users.user->nickname, profile.nickName);
    FillIfEmpty(users.user->face_url, profile.avatar);
    FillIfEmpty(users.user->signature, profile.personalSignature);
    users.user->sex = static_cast<std::int32_t>(profile.sex);
}

}  // namespace

void ApplyPublicProfiles(const std::vector<const parlo::types::UserPublicInfo*>& profiles) {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (!globalData) return;
    for (const parlo::types::UserPublicInfo* profile : profiles) {
        const std::uint32_t self = static_cast<std::uint32_t>(globalData->user_mgr.get_user_number());
        if (self && profile->userNumber == self && globalData->user_mgr)
            MergeIntoOwnRecord(*globalData->user_mgr.get(), *profile);
        glb::iuser_lst_mgr* cache = globalData->user_lst_mgr.get();
        if (!cache) continue;
        glb::iuser_info* record = nullptr;
        if (!cache->get_user_copy(profile->userNumber, &record, false) || !record) {
            record = nullptr;
            if (globalData->root) globalData->root->create_user_info(&record);
        }
        if (!record) continue;
        record->user_id = profile->userNumber;
        record->nickname->assign(profile->nickName.c_str());
        record->signature->assign(profile->personalSignature.c_str());
        record->sex = static_cast<std::int32_t>(profile->sex);
        record->face_url->assign(profile->avatar.c_str());
        cache->put_user(profile->userNumber, record);
        record->release();
    }
}

}  // namespace qel::pub
