#pragma once

#include <string>
#include <vector>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

struct JSONDeptSortItem : common::JSONObjectBase {
    JSONDeptSortItem();
    common::JSONField<std::string>* deptId;
    common::JSONField<unsigned int>* sortNo;
};

// New order numbers of the child departments of one department.
struct JSONDeptSort : common::JSONObjectBase {
    JSONDeptSort();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::string>* deptId;
    common::JSONField<std::vector<JSONDeptSortItem>>* childrens;
    common::JSONField<int>* version;
};

struct JSONDeptTransfer : common::JSONObjectBase {
    JSONDeptTransfer();
    common::JSONField<int>* version;
};

// Every order number of the notice is stored, or none.
class DeptSort final : public BaseEnter<JSONDeptSort> {
public:
    DeptSort() : BaseEnter("dept_sort") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptSort& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptSort& payload) override;
};

// Known to the table but not applied: both steps throw std::logic_error.
class DeptTransfer final : public BaseEnter<JSONDeptTransfer> {
public:
    DeptTransfer() : BaseEnter("dept_transfer") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptTransfer& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptTransfer& payload) override;
};

}  // namespace parlo::manager::sync::enter
