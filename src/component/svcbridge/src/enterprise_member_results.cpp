// The department and member reads: one department, a department's members, one membership and
// member cards.
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_mappings.h"
#include "svcbridge/enterprise_service_handler.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
constexpr std::int32_t kSuccess = 200;

// Caches one card under its own enterprise; false when the enterprise is not cached.
bool CacheCard(glb::ienterprise_info& enterprise, const parlo::types::EnterUserInfo& card,
               const wchar_t* refusedLine, std::uint32_t enterId) {
    glb::iemployee_info* employee = CardHolder(enterprise, card.userNumber);
    if (!employee) {
        QEL_LOG_INFO(refusedLine, static_cast<std::int32_t>(card.userNumber),
                     static_cast<std::int32_t>(enterId));
        return false;
    }
    ApplyMemberCard(*employee, card);
    return true;
}

}  // namespace

void EnterpriseServiceHandler::OnGetDepartmentInfo(std::uint32_t reqid,
                                                   std::shared_ptr<DepartmentInfoResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetDepartmentInfo"), reqid, result,
        [&result](const FiledArguments& args, DepartmentInfoResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto deptId = args.Get<std::wstring>(1);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetDepartmentInfo(): fail, ent[%u], dep[%ls]",
                             enterId, deptId.c_str());
                return;
            }
            QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetDepartmentInfo(): success, ent[%u], dep[%ls]",
                         enterId, deptId.c_str());
            const parlo::types::DepartmentInfo& record = answer.result;
            {
                DirectoryLock directory;
                glb::ienterprise_info* enterprise = directory.enterprise(enterId);
                glb::idepart_info* parent =
                    enterprise ? enterprise->get_dep_info(record.parentId.c_str(), false) : nullptr;
                if (!enterprise)
                    QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetDepartmentInfo(): cache ent[%d] not exist",
                                 static_cast<std::int32_t>(enterId));
                else if (!parent)
                    QEL_LOG_INFO(
                        L"EnterpriseServiceHandler::OnGetDepartmentInfo(): cache parent dep[%ls] not exist",
                        record.parentId.c_str());
                else if (!AddDepartment(*enterprise, parent, deptId, static_cast<std::int32_t>(enterId),
                                        record))
                    QEL_LOG_INFO(
                        L"EnterpriseServiceHandler::OnGetDepartmentInfo(): cache add dep[%ls] fail, "
                        L"ent[%d], parent dep[%ls]",
                        deptId.c_str(), static_cast<std::int32_t>(enterId), record.parentId.c_str());
            }
            postEnterpriseEvent(ev::type_service, ev::EVT_GET_DEPARTMENT_INFO_RESULT, enterId, 0,
                                NewText(deptId), result);
        });
}

void EnterpriseServiceHandler::OnGetDeptMembers(std::uint32_t reqid,
                                                std::shared_ptr<DeptMemberInfosResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetDeptMembers"), reqid, result,
        [&result](const FiledArguments& args, DeptMemberInfosResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto deptId = args.Get<std::wstring>(1);
            const auto ent = static_cast<std::int32_t>(enterId);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetDeptMembers(): fail, ent[%d], dep[%ls]", ent,
                             deptId.c_str());
                return;
            }
            if (answer.result.empty()) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetDeptMembers(): result size 0, ent[%d], dep[%ls]", ent,
                    deptId.c_str());
                return;
            }
            {
                DirectoryLock directory;
                glb::ienterprise_info* enterprise = directory.enterprise(enterId);
                glb::idepart_info* department =
                    enterprise ? enterprise->get_dep_info(deptId.c_str(), false) : nullptr;
                if (!enterprise)
                    QEL_LOG_INFO(
                        L"EnterpriseServiceHandler::OnGetDeptMembers(): cache ent[%d] not exist, dep[%ls]",
                        ent, deptId.c_str());
                else if (!department)
                    QEL_LOG_INFO(
                        L"EnterpriseServiceHandler::OnGetDeptMembers(): cache dep[%ls] not exist, ent[%d]",
                        deptId.c_str(), ent);
                else
                    for (const parlo::types::DeptMemberInfo& member : answer.result)
                        AddMembership(*enterprise, department, member);
            }
            postEnterpriseEvent(ev::type_service, ev::EVT_GET_DEPT_MEMBERS_RESULT, enterId, 0,
                                NewText(deptId), result);
        });
}

void EnterpriseServiceHandler::OnGetDeptMemberInfo(std::uint32_t reqid,
                                                   std::shared_ptr<DeptMemberInfoResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetDeptMemberInfo"), reqid, result,
        [&result](const FiledArguments& args, DeptMemberInfoResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto deptId = args.Get<std::wstring>(1);
            const auto user = args.Get<std::uint32_t>(2);
            const auto ent = static_cast<std::int32_t>(enterId);
            const auto userNo = static_cast<std::int32_t>(user);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetDeptMemberInfo(): failed, ent[%d], dep[%ls], user[%d]",
                    ent, deptId.c_str(), userNo);
                return;
            }
            if (answer.result.enterId == 0 || answer.result.userNumber == 0) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetDeptMemberInfo(): result data invalid, ent[%d], "
                    L"dep[%ls], user[%d]",
                    ent, deptId.c_str(), userNo);
                return;
            }
            {
                DirectoryLock directory;
                glb::ienterprise_info* enterprise = directory.enterprise(enterId);
                glb::idepart_info* department =
                    enterprise ? enterprise->get_dep_info(deptId.c_str(), false) : nullptr;
                if (!enterprise) {
                    QEL_LOG_INFO(
                        L"EnterpriseServiceHandler::OnGetDeptMemberInfo(): cache ent[%d] not exist, "
                        L"dep[%ls], user[%d]",
                        ent, deptId.c_str(), userNo);
                } else if (!department) {
                    QEL_LOG_INFO(
                        L"EnterpriseServiceHandler::OnGetDeptMemberInfo(): cache dep[%ls] not exist, "
                        L"ent[%d], user[%d]",
                        deptId.c_str(), ent, userNo);
                } else {
                    parlo::types::DeptMemberInfo asked = answer.result;
                    asked.userNumber = user;
                    AddMembership(*enterprise, department, asked);
                }
            }
            postEnterpriseEvent(ev::type_service, ev::EVT_GET_DEPT_MEMBER_INFO_RESULT, 0, 0, nullptr, result);
        });
}

void EnterpriseServiceHandler::OnGetEnterUserInfo(std::uint32_t reqid,
                                                  std::shared_ptr<EnterUserInfoResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetEnterUserInfo"), reqid, result,
        [&result](const FiledArguments& args, EnterUserInfoResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto user = args.Get<std::uint32_t>(1);
            const auto ent = static_cast<std::int32_t>(enterId);
            const auto userNo = static_cast<std::int32_t>(user);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetEnterUserInfo(): failed, nEntId=%d, nUserNumber=%d", ent,
                    userNo);
                return;
            }
            const parlo::types::EnterUserInfo& card = answer.result;
            // Private texts are logged by their lengths.
            QEL_LOG_INFO(
                L"EnterpriseServiceHandler::OnGetEnterUserInfo(): success, nEntId=%d, nUserNumber=%d, "
                L"realName=%ls, officePhone=%zu, email=%zu, mobile=%zu",
                ent, userNo, card.realName.c_str(), card.officePhone.size(), card.email.size(),
                card.mobile.size());
            if (card.enterId != enterId || card.userNumber != user) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetEnterUserInfo(): result data invalid, retEntId=%d, "
                    L"retUserNumber=%d",
                    static_cast<std::int32_t>(card.enterId), static_cast<std::int32_t>(card.userNumber));
                return;
            }
            {
                DirectoryLock directory;
                if (glb::ienterprise_info* enterprise = directory.enterprise(enterId))
                    CacheCard(
                        *enterprise, card,
                        L"EnterpriseServiceHandler::OnGetEnterUserInfo(): cache add emp[%d] fail, ent[%d]",
                        enterId);
                else
                    QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterUserInfo(): cache ent[%d] not exist",
                                 ent);
            }
            postEnterpriseEvent(ev::type_service, ev::EVT_GET_ENT_USER_INFO_RESULT, enterId, user, nullptr,
                                result);
        });
}

void EnterpriseServiceHandler::OnGetEnterUserInfos(std::uint32_t reqid,
                                                   std::shared_ptr<EnterUserInfosResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetEnterUserInfos"), reqid, result,
        [](const FiledArguments& args, EnterUserInfosResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto ent = static_cast<std::int32_t>(enterId);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterUserInfos(): fail, ent[%d]", ent);
                return;
            }
            if (answer.result.empty()) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterUserInfos(): result list empty, ent[%d]",
                             ent);
                return;
            }
            {
                DirectoryLock directory;
                if (glb::ienterprise_info* enterprise = directory.enterprise(enterId)) {
                    for (const parlo::types::EnterUserInfo& card : answer.result)
                        CacheCard(
                            *enterprise, card,
                            L"EnterpriseServiceHandler::OnGetEnterUserInfos(): cache add emp[%d] fail, ent[%d]",
                            enterId);
                } else {
                    QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterUserInfos(): cache ent[%d] not exist",
                                 ent);
                }
            }
            for (const parlo::types::EnterUserInfo& card : answer.result) {
                auto entry = std::make_shared<EnterUserInfoResult>();
                entry->resultcode = answer.resultcode;
                entry->resultmsg = answer.resultmsg;
                entry->result = card;
                postEnterpriseEvent(ev::type_service, ev::EVT_GET_ENT_USER_INFO_RESULT, enterId,
                                    card.userNumber, nullptr, entry);
            }
        });
}

void EnterpriseServiceHandler::OnGetDeptMemberInfos(std::uint32_t reqid,
                                                    std::shared_ptr<DeptMemberInfosResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetDeptMemberInfos"), reqid, result,
                      [](const FiledArguments&, DeptMemberInfosResult&) {});
}

}  // namespace qel::pub
