#pragma once

#include <list>
#include <string>
#include <vector>

#include "parlo/types/enterprise.h"
#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

struct JSONEnterAllModify : common::JSONObjectBase {
    JSONEnterAllModify();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<int>* version;
};

// One department the new member joined.
struct JSONJSONEnterBuddyAddItem : common::JSONObjectBase {
    JSONJSONEnterBuddyAddItem();
    common::JSONField<std::string>* deptId;
    common::JSONField<unsigned int>* sortNo;
    common::JSONField<unsigned int>* identity;
    common::JSONField<std::string>* position;
};

struct JSONEnterBuddyAdd : common::JSONObjectBase {
    JSONEnterBuddyAdd();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<unsigned int>* userNumber;
    common::JSONField<std::vector<JSONJSONEnterBuddyAddItem>>* depts;
    common::JSONField<int>* version;
};

// The enterprise changed as a whole: its stored profile and directory are marked stale.
class EnterAllModify final : public BaseEnter<JSONEnterAllModify> {
public:
    EnterAllModify() : BaseEnter("enter_all_modify") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterAllModify& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterAllModify& payload) override;
};

// A user joined an enterprise: the logged-in user gets a bare enterprise row to fetch, another
// user its memberships and a bare member card. A department's count rises only for a
// membership it did not hold, so a replayed notice counts nobody twice.
class EnterBuddyAdd final : public BaseEnter<JSONEnterBuddyAdd> {
public:
    EnterBuddyAdd() : BaseEnter("enter_buddy_add") {}
    bool doSaveToDB(const SyncArgs& args, const JSONEnterBuddyAdd& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONEnterBuddyAdd& payload) override;

private:
    bool saveMemberships(const SyncArgs& args, const JSONEnterBuddyAdd& payload);

    // The memberships the save step of the current notice stored, for its callback step;
    // notices run one at a time, so no other notice sees them.
    std::list<types::DeptMemberInfo> deptMembers;
};

}  // namespace parlo::manager::sync::enter
