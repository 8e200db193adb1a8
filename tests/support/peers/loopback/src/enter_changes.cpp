// The enterprise service's directory changes: each changes the stored rows as the service would
// and answers 200 "ok".
#include <string>
#include <vector>

#include "enter_handler.h"
#include "store_answers.h"

namespace loopback {

// The new department gets the id "d<n>", n one more than the enterprise's departments.
void EnterHandler::addDepartment(enter_rpc::AddDepartmentResult& reply, int32_t enterId,
                                 const std::string& parentDeptId, const std::string& deptName, int32_t sortNo,
                                 const std::string& synopsis) {
    if (!admit(*store_, reply, "addDepartment",
               arguments({argument("enterId", enterId), argument("parentDeptId", parentDeptId),
                          argument("deptName", deptName), argument("sortNo", sortNo),
                          argument("synopsis", synopsis)})))
        return;
    enter_rpc::DepartmentInfo department;
    department.deptId = "d" + std::to_string(departments_of(*store_, enterId).size() + 1);
    department.__set_parentId(parentDeptId);
    department.__set_deptName(deptName);
    department.__set_sortNo(sortNo);
    department.__set_synopsis(synopsis);
    store_department(*store_, enterId, department);
    reply.__set_deptId(department.deptId);
}

void EnterHandler::addUserToDept(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                 const std::vector<int32_t>& userNumbers) {
    std::string users;
    for (const auto user : userNumbers) users += (users.empty() ? "" : ";") + std::to_string(user);
    if (!admit(*store_, reply, "addUserToDept",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("userNumbers", users)})))
        return;
    for (const auto user : userNumbers) {
        enter_rpc::DeptMemberInfo membership;
        membership.enterId = enterId;
        membership.deptId = deptId;
        membership.__set_userNumber(user);
        store_membership(*store_, membership);
    }
}

void EnterHandler::editDepartment(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                  const std::string& deptName, int32_t sortNo, const std::string& synopsis) {
    if (!admit(*store_, reply, "editDepartment",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("deptName", deptName), argument("sortNo", sortNo),
                          argument("synopsis", synopsis)})))
        return;
    if (auto department = find_department(*store_, enterId, deptId)) {
        department->__set_deptName(deptName);
        department->__set_sortNo(sortNo);
        department->__set_synopsis(synopsis);
        store_department(*store_, enterId, *department);
    }
}

void EnterHandler::editDeptUserInfo(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                    const std::string& username, const std::string& position,
                                    int32_t reqUserNumber) {
    if (!admit(*store_, reply, "editDeptUserInfo",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("username", username), argument("position", position),
                          argument("reqUserNumber", reqUserNumber)})))
        return;
    if (auto membership = find_membership(*store_, enterId, deptId, reqUserNumber)) {
        membership->__set_position(position);
        store_membership(*store_, *membership);
    }
    for (auto card : member_cards_of(*store_, enterId))
        if (card.userNumber == reqUserNumber) {
            card.__set_realName(username);
            store_member_card(*store_, card);
        }
}

void EnterHandler::editEnterInfo(shared_rpc::Result& reply, const enter_rpc::EnterInfo& enterInfo) {
    if (!admit(
            *store_, reply, "editEnterInfo",
            arguments({argument("enterId", enterInfo.enterId), argument("enterName", enterInfo.enterName)})))
        return;
    store_enterprise(*store_, enterInfo, enterprise_version(*store_, enterInfo.enterId));
}

// The card edited is the caller's own: the service knows the caller by the call's token, so the
// record's user number is recorded, not used.
void EnterHandler::editEnterUserInfo(shared_rpc::Result& reply, int32_t enterId,
                                     const enter_rpc::EnterUserInfo& enterUserInfo) {
    admit(*store_, reply, "editEnterUserInfo",
          arguments({argument("enterId", enterId), argument("userNumber", enterUserInfo.userNumber),
                     argument("staffid", enterUserInfo.staffid)}));
}

}  // namespace loopback
