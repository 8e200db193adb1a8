#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "parlo/export.h"
#include "parlo/types/enterprise.h"

namespace parlo::handler {

// Changes of enterprises, departments and their members the SDK applied. Optional: without it the
// enterprise service is disabled. The declaration order of the operations is part of the library
// boundary, and so are the names as spelled here.
class PARLO_API IEnterpriseSyncHandle {
public:
    virtual ~IEnterpriseSyncHandle() = default;

    virtual void OnEnterRemove(const std::list<uint32_t>& enterIds) = 0;
    virtual void OnEnterAdd(const std::list<uint32_t>& enterIds) = 0;
    virtual void OnEnterInfoUpdate(const std::list<uint32_t>& enterIds) = 0;
    virtual void OnEnterFullUpdate(const std::list<uint32_t>& enterIds) = 0;
    virtual void OnEnterDefaultChange(uint32_t enterId) = 0;
    virtual void OnEnterMemberAdd(uint32_t enterId, const std::list<uint32_t>& userIds) = 0;
    virtual void OnEnterMemberRemove(uint32_t enterId, const std::list<uint32_t>& userIds) = 0;
    virtual void OnEnterMemberUpdate(uint32_t enterId, const std::list<uint32_t>& userIds) = 0;
    virtual void OnEnterMemberIdentiyUpdate(uint32_t enterId, uint32_t userId, int32_t identity) = 0;
    virtual void OnEnterDeptAdd(uint32_t enterId, const std::wstring& parentDeptId,
                                const std::wstring& deptId) = 0;
    virtual void OnEnterDeptRemove(uint32_t enterId, const std::list<std::wstring>& deptIds) = 0;
    virtual void OnEnterDeptUpdate(uint32_t enterId, const std::list<std::wstring>& deptIds) = 0;
    virtual void OnEnterDeptMemberAdd(uint32_t enterId,
                                      const std::list<parlo::types::DeptMemberInfo>& members) = 0;
    virtual void OnEnterDeptMemberRemove(uint32_t enterId,
                                         const std::list<parlo::types::DeptMemberInfo>& members) = 0;
    virtual void OnEnterDeptMemberUpdate(uint32_t enterId,
                                         const std::list<parlo::types::DeptMemberInfo>& members) = 0;
    virtual void OnEnterDeptMemberSortUpdate(uint32_t enterId, const std::wstring& deptId,
                                             const std::list<parlo::types::DeptMemberInfo>& members) = 0;
    virtual void OnEnterDeptSortUpdate(uint32_t enterId, const std::wstring& parentDeptId,
                                       const std::list<parlo::types::DepartmentInfo>& departments) = 0;
};

}  // namespace parlo::handler
