// The enterprise service's department structure commands: each changes the stored rows as the
// service would, announces the change and answers 200 "ok".
#include <string>
#include <vector>

#include "enter_handler.h"
#include "peers/loopback/enter_change_notices.h"
#include "store_answers.h"

namespace loopback {

// The department and every membership in it go; its sub-departments stay.
void EnterHandler::removeDepartment(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId) {
    if (!admit(*store_, reply, "removeDepartment",
               arguments({argument("enterId", enterId), argument("deptId", deptId)})))
        return;
    remove_department(*store_, enterId, deptId);
    for (const auto& membership : memberships_of(*store_, enterId))
        if (membership.deptId == deptId) remove_membership(*store_, enterId, deptId, membership.userNumber);
    switches_->announce(department_removed(enterId, deptId));
}

void EnterHandler::removeUserFromDept(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                      const std::vector<int32_t>& userNumbers) {
    std::string users;
    for (const auto user : userNumbers) users += (users.empty() ? "" : ";") + std::to_string(user);
    if (!admit(*store_, reply, "removeUserFromDept",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("userNumbers", users)})))
        return;
    for (const auto user : userNumbers) remove_membership(*store_, enterId, deptId, user);
    switches_->announce(members_removed(enterId, deptId, userNumbers));
}

// The source department moves under the target at the sort position and is answered by its id;
// an unknown source is 404 without one.
void EnterHandler::transferDepartment(enter_rpc::TransferDepartmentResult& reply, int32_t enterId,
                                      const std::string& sourceDeptId, const std::string& targetDeptId,
                                      int32_t sortNo) {
    if (!admit(*store_, reply, "transferDepartment",
               arguments({argument("enterId", enterId), argument("sourceDeptId", sourceDeptId),
                          argument("targetDeptId", targetDeptId), argument("sortNo", sortNo)})))
        return;
    auto department = find_department(*store_, enterId, sourceDeptId);
    if (!department) {
        reply.resultcode = 404;
        reply.resultmsg = "no such department";
        return;
    }
    department->__set_parentId(targetDeptId);
    department->__set_sortNo(sortNo);
    store_department(*store_, enterId, *department);
    reply.__set_deptId(sourceDeptId);
    // The moved department's record is sent again, with its new parent and place.
    switches_->announce(department_created(enterId, *department));
}

}  // namespace loopback
