#include "svcbridge/enterprise_sync_handle.h"

namespace qel::pub {

// Nothing in the client reacts to these yet; the SDK requires the handler to start.
void EnterpriseSyncHandle::OnEnterRemove(const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterAdd(const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterInfoUpdate(const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterFullUpdate(const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterDefaultChange(uint32_t) {}
void EnterpriseSyncHandle::OnEnterMemberAdd(uint32_t, const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterMemberRemove(uint32_t, const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterMemberUpdate(uint32_t, const std::list<uint32_t>&) {}
void EnterpriseSyncHandle::OnEnterMemberIdentiyUpdate(uint32_t, uint32_t, int32_t) {}
void EnterpriseSyncHandle::OnEnterDeptAdd(uint32_t, const std::wstring&, const std::wstring&) {}
void EnterpriseSyncHandle::OnEnterDeptRemove(uint32_t, const std::list<std::wstring>&) {}
void EnterpriseSyncHandle::OnEnterDeptUpdate(uint32_t, const std::list<std::wstring>&) {}
void EnterpriseSyncHandle::OnEnterDeptMemberAdd(uint32_t, const std::list<parlo::types::DeptMemberInfo>&) {}
void EnterpriseSyncHandle::OnEnterDeptMemberRemove(uint32_t, const std::list<parlo::types::DeptMemberInfo>&) {
}
void EnterpriseSyncHandle::OnEnterDeptMemberUpdate(uint32_t, const std::list<parlo::types::DeptMemberInfo>&) {
}
void EnterpriseSyncHandle::OnEnterDeptMemberSortUpdate(uint32_t, const std::wstring&,
                                                       const std::list<parlo::types::DeptMemberInfo>&) {}
void EnterpriseSyncHandle::OnEnterDeptSortUpdate(uint32_t, const std::wstring&,
                                                 const std::list<parlo::types::DepartmentInfo>&) {}

}  // namespace qel::pub
