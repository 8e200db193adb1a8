#pragma once

#include <cstdint>
#include <string>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

// A department the service created (or sent again): stored whole under its enterprise.
struct JSONDeptCreate : common::JSONObjectBase {
    JSONDeptCreate();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::string>* deptId;
    common::JSONField<std::string>* deptName;
    common::JSONField<std::string>* synopsis;
    common::JSONField<std::string>* parentDeptId;
    common::JSONField<unsigned int>* sortNo;
    common::JSONField<int>* version;
};

// A department's new name and, when given, its new synopsis.
struct JSONDeptInfoModify : common::JSONObjectBase {
    JSONDeptInfoModify();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::string>* deptId;
    common::JSONField<std::string>* deptName;
    common::JSONField<std::string>* synopsis;
    common::JSONField<int>* version;
};

class DeptCreate final : public BaseEnter<JSONDeptCreate> {
public:
    DeptCreate() : BaseEnter("dept_create") {}
    // Refuses a department that names itself as its parent: the tree would hold a loop.
    bool doSaveToDB(const SyncArgs& args, const JSONDeptCreate& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptCreate& payload) override;
};

class DeptInfoModify final : public BaseEnter<JSONDeptInfoModify> {
public:
    DeptInfoModify() : BaseEnter("dept_info_modify") {}
    // Name and synopsis change together or not at all.
    bool doSaveToDB(const SyncArgs& args, const JSONDeptInfoModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptInfoModify& payload) override;
};

}  // namespace parlo::manager::sync::enter
