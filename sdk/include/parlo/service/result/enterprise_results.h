#pragma once

// Results of the enterprise-directory calls.

#include <cstdint>
#include <list>
#include <parlo/service/result/base_result.h>
#include <parlo/types/enterprise.h>
#include <string>

namespace parlo::service::result {

struct AddDepartmentResult : BaseResult {
    std::wstring deptId;
};

struct CreateEnterResult : BaseResult {
    uint32_t enterId = 0;
};

struct DepartmentInfoResult : BaseResult {
    types::DepartmentInfo result;
};

// One department with its child departments and direct members.
struct DepartmentTreeResult : BaseResult {
    uint32_t enterId = 0;
    std::wstring deptId;
    uint32_t userCount = 0;  // members of the whole subtree
    uint32_t childDeptCount = 0;
    std::list<types::DepartmentInfo> depts;
    std::list<types::DeptMemberTreeInfo> deptUsers;
};

struct DeptMemberInfoResult : BaseResult {
    types::DeptMemberInfo result;
};

struct DeptMemberInfosResult : BaseResult {
    std::list<types::DeptMemberInfo> result;
};

// The whole enterprise (department id "0") or one department's subtree.
struct EnterFullResult : BaseResult {
    std::list<types::DeptMemberInfo> deptMembers;
    std::list<types::DepartmentInfo> depts;
    std::list<types::EnterUserFullInfo> users;
};

struct EnterInfoResult : BaseResult {
    types::EnterInfo result;
};

struct EnterMutualInfosResult : BaseResult {
    std::list<types::EnterMutualInfo> result;
};

struct EnterPublicInfoResult : BaseResult {
    types::EnterPublicInfo result;
};

struct EnterUserInfoResult : BaseResult {
    types::EnterUserInfo result;
};

struct EnterUserInfosResult : BaseResult {
    std::list<types::EnterUserInfo> result;
};

// The enterprise invitation of one user; also the entry of InviteUsersJoinEnterResult.
struct InviteUserJoinEnterResult : BaseResult {
    std::wstring mobile;
};

struct InviteUsersJoinEnterResult : BaseResult {
    std::list<InviteUserJoinEnterResult> result;
};

// The parent departments of each asked pair, in the order asked.
struct ParentsDepartmentsResult : BaseResult {
    std::list<types::EnterDeptParents> result;
};

struct TransferDepartmentResult : BaseResult {
    std::wstring deptId;
};

struct UserEntersResult : BaseResult {
    uint32_t enterId = 0;
    std::list<types::EnterInfo> result;
};

}  // namespace parlo::service::result
