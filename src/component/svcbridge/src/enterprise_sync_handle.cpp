#include "svcbridge/enterprise_sync_handle.h"

#include <string>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_mappings.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/handler_support.h"

// Small changes go into the cache under the directory manager's lock; fetches and events follow
// once the lock is released, in the order of the argument lists.
namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::types::DeptMemberInfo;

std::int32_t Signed(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// A copy of a membership as the first shared pointer of its event.
void PostMembership(std::int32_t event, std::uint32_t enterId, const DeptMemberInfo& member) {
    postEnterpriseEvent(ev::type_service, event, enterId, 0, nullptr,
                        std::make_shared<DeptMemberInfo>(member));
}

}  // namespace

void EnterpriseSyncHandle::OnEnterRemove(const std::list<uint32_t>& enterIds) {
    if (enterIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterRemove(): enter list empty");
        return;
    }
    {
        DirectoryLock directory;
        if (directory.directory())
            for (const uint32_t id : enterIds) directory.directory()->remove_ent(id);
    }
    for (const uint32_t id : enterIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterRemove(): ent[%d]", Signed(id));
        notify_event(ev::type_data, ev::EVT_ENT_REMOVED, id, 0, nullptr);
    }
}

void EnterpriseSyncHandle::OnEnterAdd(const std::list<uint32_t>& enterIds) {
    if (enterIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterAdd(): enter list empty");
        return;
    }
    for (const uint32_t id : enterIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterAdd(): ent[%d]", Signed(id));
        enterpriseFetches().GetEnterInfo(id);
    }
}

void EnterpriseSyncHandle::OnEnterInfoUpdate(const std::list<uint32_t>& enterIds) {
    if (enterIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterInfoUpdate(): enter list empty");
        return;
    }
    for (const uint32_t id : enterIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterInfoUpdate(): ent[%d]", Signed(id));
        enterpriseFetches().GetEnterInfo(id);
    }
}

void EnterpriseSyncHandle::OnEnterFullUpdate(const std::list<uint32_t>& enterIds) {
    if (enterIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterFullUpdate(): enter list empty");
        return;
    }
    for (const uint32_t id : enterIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterFullUpdate(): ent[%d]", Signed(id));
        enterpriseFetches().GetEnterInfo(id);
        enterpriseFetches().GetEnterFull(id, 0);
    }
}

void EnterpriseSyncHandle::OnEnterDefaultChange(uint32_t enterId) {
    QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDefaultChange(): ent[%d]", Signed(enterId));
    if (glb::ienterprise_mgr* directory = enterpriseDirectory()) directory->set_master_ent(Signed(enterId));
    notify_event(ev::type_data, ev::EVT_MASTER_ENT_CHANGED, enterId, 0, nullptr);
}

void EnterpriseSyncHandle::OnEnterMemberAdd(uint32_t enterId, const std::list<uint32_t>& userIds) {
    if (userIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberAdd(): ent[%d], user list empty", Signed(enterId));
        return;
    }
    const uint32_t self = signedInUserNumber();
    for (const uint32_t user : userIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberAdd(): ent[%d], user[%d]", Signed(enterId),
                     Signed(user));
        if (user == self) {
            // The signed-in user joined: the enterprise is new to this client.
            enterpriseFetches().GetEnterInfo(enterId);
            continue;
        }
        enterpriseFetches().GetEnterUserInfo(enterId, user);
        notify_event(ev::type_service, ev::EVT_ENT_MEMBER_ADDED, enterId, user, nullptr);
    }
}

void EnterpriseSyncHandle::OnEnterMemberRemove(uint32_t enterId, const std::list<uint32_t>& userIds) {
    if (userIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberRemove(): ent[%d], user list empty",
                     Signed(enterId));
        return;
    }
    uint32_t self = 0;
    {
        DirectoryLock directory;
        // Read under the directory's lock: the user manager's lock nests inside it.
        self = signedInUserNumber();
        if (glb::ienterprise_info* enterprise = directory.enterprise(enterId)) {
            for (const uint32_t user : userIds) {
                if (user == self) {
                    // The whole enterprise goes; the rest of the list has nothing left to change.
                    directory.directory()->remove_ent(enterId);
                    break;
                }
                enterprise->remove_emp(user);
            }
        } else {
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberRemove(): cache ent[%d] not exist",
                         Signed(enterId));
        }
    }
    for (const uint32_t user : userIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberRemove(): ent[%d], user[%d]", Signed(enterId),
                     Signed(user));
        if (user == self)
            notify_event(ev::type_data, ev::EVT_ENT_REMOVED, enterId, 0, nullptr);
        else
            notify_event(ev::type_data, ev::EVT_ENT_MEMBER_REMOVED, enterId, user, nullptr);
    }
}

void EnterpriseSyncHandle::OnEnterMemberUpdate(uint32_t enterId, const std::list<uint32_t>& userIds) {
    if (userIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberUpdate(): user list empt");
        return;
    }
    if (userIds.size() == 1) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberUpdate(): ent[%d], user[%d]", Signed(enterId),
                     Signed(userIds.front()));
        enterpriseFetches().GetEnterUserInfo(enterId, userIds.front());
        return;
    }
    std::wstring joined;
    for (const uint32_t user : userIds) {
        if (!joined.empty()) joined += L",";
        joined += L"[" + std::to_wstring(Signed(user)) + L"]";
    }
    QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberUpdate(): ent[%d], user: %ls", Signed(enterId),
                 joined.c_str());
    enterpriseFetches().GetEnterUserInfos(enterId, userIds);
}

void EnterpriseSyncHandle::OnEnterMemberIdentiyUpdate(uint32_t enterId, uint32_t userId, int32_t identity) {
    QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberIdentiyUpdate(): ent[%d], user[%d], identity[%d]",
                 Signed(enterId), Signed(userId), identity);
    {
        DirectoryLock directory;
        glb::iemployee_info* employee =
            directory.directory() ? directory.directory()->get_member_info(enterId, userId, false) : nullptr;
        if (employee)
            employee->set_identity(identity);
        else
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterMemberIdentiyUpdate(): cache emp[%d] not exist]",
                         Signed(userId));
    }
    kx::event_param param;
    param.data = reinterpret_cast<void*>(static_cast<intptr_t>(identity));
    notify_event(ev::type_service, ev::EVT_ENT_MEMBER_IDENTITY_UPDATE, enterId, userId, &param);
}

void EnterpriseSyncHandle::OnEnterDeptAdd(uint32_t enterId, const std::wstring& parentDeptId,
                                          const std::wstring& deptId) {
    QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptAdd(): ent[%d], parent dep[%ls] dep[%ls]",
                 Signed(enterId), parentDeptId.c_str(), deptId.c_str());
    enterpriseFetches().GetDepartmentInfo(enterId, deptId);
}

void EnterpriseSyncHandle::OnEnterDeptRemove(uint32_t enterId, const std::list<std::wstring>& deptIds) {
    if (deptIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptRemove(): ent[%d], depart list empty",
                     Signed(enterId));
        return;
    }
    {
        DirectoryLock directory;
        if (glb::ienterprise_info* enterprise = directory.enterprise(enterId))
            for (const std::wstring& id : deptIds) enterprise->remove_dep(id.c_str());
        else
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptRemove(): cache ent[%d] not exist",
                         Signed(enterId));
    }
    for (const std::wstring& id : deptIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptRemove(): ent[%d], dep[%ls]", Signed(enterId),
                     id.c_str());
        postEnterpriseEvent(ev::type_service, ev::EVT_ENT_DEPT_REMOVED, enterId, 0, NewText(id));
    }
}

void EnterpriseSyncHandle::OnEnterDeptUpdate(uint32_t enterId, const std::list<std::wstring>& deptIds) {
    if (deptIds.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptUpdate(): ent[%d], depart list empty",
                     Signed(enterId));
        return;
    }
    for (const std::wstring& id : deptIds) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptUpdate(): ent[%d], dep[%ls]", Signed(enterId),
                     id.c_str());
        enterpriseFetches().GetDepartmentInfo(enterId, id);
    }
}

void EnterpriseSyncHandle::OnEnterDeptMemberAdd(uint32_t enterId, const std::list<DeptMemberInfo>& members) {
    if (members.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberAdd(): ent[%d], depart member list empty",
                     Signed(enterId));
        return;
    }
    {
        DirectoryLock directory;
        if (glb::ienterprise_info* enterprise = directory.enterprise(enterId)) {
            for (const DeptMemberInfo& member : members) {
                glb::idepart_info* department = enterprise->get_dep_info(member.deptId.c_str(), false);
                if (!department)
                    QEL_LOG_INFO(
                        L"EnterpriseSyncHandle::OnEnterDeptMemberAdd(): cache dep[%ls] not exist, ent[%d]",
                        member.deptId.c_str(), Signed(enterId));
                else if (!AddMembership(*enterprise, department, member))
                    QEL_LOG_INFO(
                        L"EnterpriseSyncHandle::OnEnterDeptMemberAdd(): cache add emp[%d] fail, ent[%d], "
                        L"dep[%ls]",
                        Signed(member.userNumber), Signed(enterId), member.deptId.c_str());
            }
        } else {
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberAdd(): cache ent[%d] not exist",
                         Signed(enterId));
        }
    }
    for (const DeptMemberInfo& member : members) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberAdd(): ent[%d], dep[%ls], user[%d]",
                     Signed(enterId), member.deptId.c_str(), Signed(member.userNumber));
        enterpriseFetches().GetEnterUserInfo(enterId, member.userNumber);
        PostMembership(ev::EVT_ENT_DEPT_MEMBER_ADDED, enterId, member);
    }
}

void EnterpriseSyncHandle::OnEnterDeptMemberRemove(uint32_t enterId,
                                                   const std::list<DeptMemberInfo>& members) {
    if (members.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberRemove(): ent[%d], depart member list empty",
                     Signed(enterId));
        return;
    }
    {
        DirectoryLock directory;
        if (glb::ienterprise_info* enterprise = directory.enterprise(enterId))
            for (const DeptMemberInfo& member : members)
                enterprise->RemoveEmp(member.deptId.c_str(), member.userNumber);
        else
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberRemove(): cache ent[%d] not exist",
                         Signed(enterId));
    }
    for (const DeptMemberInfo& member : members) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberRemove(): ent[%d], dep[%ls], user[%d]",
                     Signed(enterId), member.deptId.c_str(), Signed(member.userNumber));
        PostMembership(ev::EVT_ENT_DEPT_MEMBER_REMOVED, enterId, member);
    }
}

void EnterpriseSyncHandle::OnEnterDeptMemberUpdate(uint32_t enterId,
                                                   const std::list<DeptMemberInfo>& members) {
    if (members.empty()) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberUpdate(): ent[%d], depart member list empty",
                     Signed(enterId));
        return;
    }
    for (const DeptMemberInfo& member : members) {
        QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberUpdate(): ent[%d], dep[%ls], user[%d]",
                     Signed(enterId), member.deptId.c_str(), Signed(member.userNumber));
        enterpriseFetches().GetDeptMemberInfo(enterId, member.deptId, member.userNumber);
    }
}

void EnterpriseSyncHandle::OnEnterDeptMemberSortUpdate(uint32_t enterId, const std::wstring& deptId,
                                                       const std::list<DeptMemberInfo>& members) {
    if (members.empty()) {
        QEL_LOG_INFO(
            L"EnterpriseSyncHandle::OnEnterDeptMemberSortUpdate(): ent[%d], dep[%ls], depart member list "
            L"empty",
            Signed(enterId), deptId.c_str());
        return;
    }
    {
        DirectoryLock directory;
        glb::ienterprise_info* enterprise = directory.enterprise(enterId);
        if (!enterprise)
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberSortUpdate(): cache ent[%d] not exist",
                         Signed(enterId));
        for (const DeptMemberInfo& member : members) {
            QEL_LOG_INFO(
                L"EnterpriseSyncHandle::OnEnterDeptMemberSortUpdate(): ent[%d], dep[%ls], user[%d], sort[%d]",
                Signed(enterId), deptId.c_str(), Signed(member.userNumber), Signed(member.sortNo));
            if (!enterprise) continue;
            // The operation's department holds, whatever the membership names.
            if (glb::iemployee_info* employee = enterprise->get_employee(member.userNumber, false))
                employee->SetSortNo(deptId.c_str(), Signed(member.sortNo));
            else
                QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptMemberSortUpdate(): cache emp[%d] not exist",
                             Signed(member.userNumber));
        }
    }
    postEnterpriseEvent(ev::type_service, ev::EVT_ENT_DEPT_MEMBER_SORT_UPDATE, enterId, 0, NewText(deptId));
}

void EnterpriseSyncHandle::OnEnterDeptSortUpdate(uint32_t enterId, const std::wstring& parentDeptId,
                                                 const std::list<parlo::types::DepartmentInfo>& departments) {
    if (departments.empty()) {
        QEL_LOG_INFO(
            L"EnterpriseSyncHandle::OnEnterDeptSortUpdate(): ent[%d], parent dep[%ls], depart list empty",
            Signed(enterId), parentDeptId.c_str());
        return;
    }
    {
        DirectoryLock directory;
        if (glb::ienterprise_info* enterprise = directory.enterprise(enterId)) {
            for (const parlo::types::DepartmentInfo& record : departments) {
                QEL_LOG_INFO(
                    L"EnterpriseSyncHandle::OnEnterDeptSortUpdate(): ent[%d], parent dep[%ls], dep[%ls], "
                    L"sort[%d]",
                    Signed(enterId), parentDeptId.c_str(), record.deptId.c_str(), Signed(record.sortNo));
                if (glb::idepart_info* department = enterprise->get_dep_info(record.deptId.c_str(), false))
                    department->set_orders(Signed(record.sortNo));
                else
                    QEL_LOG_INFO(
                        L"EnterpriseSyncHandle::OnEnterDeptSortUpdate(): cache dep[%ls] not exist, ent[%d]",
                        record.deptId.c_str(), Signed(enterId));
            }
        } else {
            QEL_LOG_INFO(L"EnterpriseSyncHandle::OnEnterDeptSortUpdate(): cache ent[%d] not exist",
                         Signed(enterId));
        }
    }
    postEnterpriseEvent(ev::type_service, ev::EVT_ENT_DEPT_SORT_UPDATE, enterId, 0, NewText(parentDeptId));
}

}  // namespace qel::pub
