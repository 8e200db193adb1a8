#pragma once

#include <string>
#include <vector>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

struct JSONDeptMemberRemoveItem : common::JSONObjectBase {
    JSONDeptMemberRemoveItem();
    common::JSONField<std::string>* deptId;
    common::JSONField<unsigned int>* userNumber;
};

struct JSONDeptMemberRemove : common::JSONObjectBase {
    JSONDeptMemberRemove();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::vector<JSONDeptMemberRemoveItem>>* depts;
    common::JSONField<int>* version;
};

struct JSONDeptMemberSortItem : common::JSONObjectBase {
    JSONDeptMemberSortItem();
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<unsigned int>* sortNo;
};

// New order numbers of members of one department.
struct JSONDeptMemberSort : common::JSONObjectBase {
    JSONDeptMemberSort();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::string>* deptId;
    common::JSONField<std::vector<JSONDeptMemberSortItem>>* members;
    common::JSONField<int>* version;
};

struct JSONDeptMemberTransfer : common::JSONObjectBase {
    JSONDeptMemberTransfer();
    common::JSONField<int>* version;
};

// Memberships leave their departments; each removal lowers the department chain's counts.
// Memberships not stored are passed over.
class DeptMemberRemove final : public BaseEnter<JSONDeptMemberRemove> {
public:
    DeptMemberRemove() : BaseEnter("dept_member_remove") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptMemberRemove& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptMemberRemove& payload) override;
};

// Every order number of the notice is stored, or none.
class DeptMemberSort final : public BaseEnter<JSONDeptMemberSort> {
public:
    DeptMemberSort() : BaseEnter("dept_member_sort") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptMemberSort& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptMemberSort& payload) override;
};

// Known to the table but not applied: both steps throw std::logic_error.
class DeptMemberTransfer final : public BaseEnter<JSONDeptMemberTransfer> {
public:
    DeptMemberTransfer() : BaseEnter("dept_member_transfer") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptMemberTransfer& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptMemberTransfer& payload) override;
};

}  // namespace parlo::manager::sync::enter
