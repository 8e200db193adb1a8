#pragma once

#include <string>
#include <vector>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

// One membership the service added: the user, its department and place in it.
struct JSONDeptMemberAddItem : common::JSONObjectBase {
    JSONDeptMemberAddItem();
    common::JSONField<std::string>* deptId;
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<unsigned int>* sortNo;
    common::JSONField<unsigned int>* identity;
    common::JSONField<std::string>* position;
};

struct JSONDeptMemberAdd : common::JSONObjectBase {
    JSONDeptMemberAdd();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::vector<JSONDeptMemberAddItem>>* depts;
    common::JSONField<int>* version;
};

// One membership's new identity and/or position.
struct JSONDeptMemberInfoModifyItem : common::JSONObjectBase {
    JSONDeptMemberInfoModifyItem();
    common::JSONField<std::string>* deptId;
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<unsigned int>* identity;
    common::JSONField<std::string>* position;
};

struct JSONDeptMemberInfoModify : common::JSONObjectBase {
    JSONDeptMemberInfoModify();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::vector<JSONDeptMemberInfoModifyItem>>* depts;
    common::JSONField<int>* version;
};

class DeptMemberAdd final : public BaseEnter<JSONDeptMemberAdd> {
public:
    DeptMemberAdd() : BaseEnter("dept_member_add") {}
    // All memberships or none; a department's count rises only for a membership it did not hold,
    // so a replayed notice counts nobody twice.
    bool doSaveToDB(const SyncArgs& args, const JSONDeptMemberAdd& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptMemberAdd& payload) override;
};

class DeptMemberInfoModify final : public BaseEnter<JSONDeptMemberInfoModify> {
public:
    DeptMemberInfoModify() : BaseEnter("dept_member_info_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptMemberInfoModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptMemberInfoModify& payload) override;
};

}  // namespace parlo::manager::sync::enter
