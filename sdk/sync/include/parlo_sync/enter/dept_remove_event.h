#pragma once

#include <string>

#include "parlo_sync/sycn_base_ex.h"

namespace parlo::manager::sync::enter {

struct JSONDeptRemove : common::JSONObjectBase {
    JSONDeptRemove();
    common::JSONField<unsigned int>* enterId;
    common::JSONField<std::string>* deptId;
    common::JSONField<int>* version;
};

// A department leaves with its whole subtree and every membership of it, in one transaction.
// An empty department id is refused: the subtree query would take every root department.
class DeptRemove final : public BaseEnter<JSONDeptRemove> {
public:
    DeptRemove() : BaseEnter("dept_remove") {}
    bool doSaveToDB(const SyncArgs& args, const JSONDeptRemove& payload) override;
    void doInvokeCallback(const SyncArgs& args, const JSONDeptRemove& payload) override;
};

}  // namespace parlo::manager::sync::enter
