#pragma once

#include "parlo/handler/enterprise_sync_handler.h"

namespace qel::pub {

// The bridge's handler of enterprise directory changes, one per process, handed to the SDK at start-up.
class EnterpriseSyncHandle : public parlo::handler::IEnterpriseSyncHandle {
public:
    void OnEnterRemove(const std::list<uint32_t>& enterIds) override;
    void OnEnterAdd(const std::list<uint32_t>& enterIds) override;
    void OnEnterInfoUpdate(const std::list<uint32_t>& enterIds) override;
    void OnEnterFullUpdate(const std::list<uint32_t>& enterIds) override;
    void OnEnterDefaultChange(uint32_t enterId) override;
    void OnEnterMemberAdd(uint32_t enterId, const std::list<uint32_t>& userIds) override;
    void OnEnterMemberRemove(uint32_t enterId, const std::list<uint32_t>& userIds) override;
    void OnEnterMemberUpdate(uint32_t enterId, const std::list<uint32_t>& userIds) override;
    void OnEnterMemberIdentiyUpdate(uint32_t enterId, uint32_t userId, int32_t identity) override;
    void OnEnterDeptAdd(uint32_t enterId, const std::wstring& parentDeptId,
                        const std::wstring& deptId) override;
    void OnEnterDeptRemove(uint32_t enterId, const std::list<std::wstring>& deptIds) override;
    void OnEnterDeptUpdate(uint32_t enterId, const std::list<std::wstring>& deptIds) override;
    void OnEnterDeptMemberAdd(uint32_t enterId,
                              const std::list<parlo::types::DeptMemberInfo>& members) override;
    void OnEnterDeptMemberRemove(uint32_t enterId,
                                 const std::list<parlo::types::DeptMemberInfo>& members) override;
    void OnEnterDeptMemberUpdate(uint32_t enterId,
                                 const std::list<parlo::types::DeptMemberInfo>& members) override;
    void OnEnterDeptMemberSortUpdate(uint32_t enterId, const std::wstring& deptId,
                                     const std::list<parlo::types::DeptMemberInfo>& members) override;
    void OnEnterDeptSortUpdate(uint32_t enterId, const std::wstring& parentDeptId,
                               const std::list<parlo::types::DepartmentInfo>& departments) override;
};

}  // namespace qel::pub
