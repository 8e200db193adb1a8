// The organisation downloads: the whole tree of one enterprise, and one level below a department.
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_mappings.h"
#include "svcbridge/enterprise_org_tree.h"
#include "svcbridge/enterprise_service_handler.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
constexpr std::int32_t kSuccess = 200;
constexpr const wchar_t* kRootDept = L"0";

// The root department "0", created when absent, named after the enterprise.
glb::idepart_info* PlaceRoot(glb::ienterprise_info& enterprise, std::uint32_t enterId) {
    glb::idepart_info* root = enterprise.add_dep(kRootDept, nullptr, nullptr);
    if (!root) return nullptr;
    root->set_ent_id(static_cast<std::int32_t>(enterId));
    kx::istr* fullName = enterprise.get_full_name();
    root->set_name(fullName && fullName->c_str() ? fullName->c_str() : L"");
    return root;
}

void RebuildOrganisation(std::uint32_t enterId, const EnterpriseServiceHandler::EnterFullResult& answer) {
    DirectoryLock directory;
    glb::ienterprise_info* enterprise = directory.enterprise(enterId);
    if (!enterprise) {
        QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterFull(): cache ent[%d] not exsit",
                     static_cast<std::int32_t>(enterId));
        return;
    }
    const OrgTables tables(answer);
    enterprise->clear();
    if (glb::idepart_info* root = PlaceRoot(*enterprise, enterId))
        BuildDepartmentSubtree(*enterprise, *root, tables);
    else
        QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterFull(): cache add dep[0] fail, ent[%d]",
                     static_cast<std::int32_t>(enterId));
    enterprise->set_loaded_flag(1);
    std::vector<const parlo::types::UserPublicInfo*> profiles;
    for (const auto& user : answer.users) profiles.push_back(&user.publicInfo);
    ApplyPublicProfiles(profiles);
}

// Adds one level below the department; false when the enterprise is not cached.
bool PlaceDepartmentLevel(std::uint32_t enterId, const std::wstring& deptId,
                          const EnterpriseServiceHandler::DepartmentTreeResult& answer) {
    DirectoryLock directory;
    glb::ienterprise_info* enterprise = directory.enterprise(enterId);
    if (!enterprise) {
        QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetDepartmentTree(): cache ent[%d] not exist",
                     static_cast<std::int32_t>(enterId));
        return false;
    }
    glb::idepart_info* department = deptId == kRootDept ? PlaceRoot(*enterprise, enterId)
                                                        : enterprise->get_dep_info(deptId.c_str(), false);
    if (department) {
        for (const parlo::types::DepartmentInfo& record : answer.depts) {
            if (!AddDepartment(*enterprise, department, record.deptId, static_cast<std::int32_t>(enterId),
                               record))
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetDepartmentTree(): cache add dep[%ls] fail, ent[%d], parent "
                    L"dep[%ls]",
                    record.deptId.c_str(), static_cast<std::int32_t>(enterId), deptId.c_str());
        }
        for (const parlo::types::DeptMemberTreeInfo& entry : answer.deptUsers) {
            if (glb::iemployee_info* employee = AddMembership(*enterprise, department, entry.member))
                ApplyMemberCard(*employee, entry.enterUser);
            else
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetDepartmentTree(): cache add emp[%d] fail, ent[%d], "
                    L"dep[%ls]",
                    static_cast<std::int32_t>(entry.member.userNumber), static_cast<std::int32_t>(enterId),
                    deptId.c_str());
        }
    } else {
        QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetDepartmentTree(): cache dep[%ls] fail, ent[%d]",
                     deptId.c_str(), static_cast<std::int32_t>(enterId));
    }
    directory.directory()->set_pending_count(enterId, deptId.c_str(),
                                             static_cast<std::int32_t>(answer.childDeptCount));
    directory.directory()->set_pending_count2(enterId, deptId.c_str(),
                                              static_cast<std::int32_t>(answer.userCount));
    std::vector<const parlo::types::UserPublicInfo*> profiles;
    for (const auto& entry : answer.deptUsers) profiles.push_back(&entry.publicInfo);
    ApplyPublicProfiles(profiles);
    return true;
}

}  // namespace

void EnterpriseServiceHandler::OnGetEnterFull(std::uint32_t reqid, std::shared_ptr<EnterFullResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetEnterFull"), reqid, result,
        [](const FiledArguments& args, EnterFullResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto option = args.Get<std::uint32_t>(2);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterFull(): fail, ent[%d], option[%d]",
                             static_cast<std::int32_t>(enterId), static_cast<std::int32_t>(option));
                notify_event(ev::type_service, ev::EVT_GET_ENT_FULL_FAILED, enterId, 0, nullptr);
                return;
            }
            QEL_LOG_INFO(
                L"EnterpriseServiceHandler::OnGetEnterFull(): sucess, ent[%d], option[%d], dep count[%d], "
                L"user count[%d]",
                static_cast<std::int32_t>(enterId), static_cast<std::int32_t>(option),
                static_cast<std::int32_t>(answer.depts.size()),
                static_cast<std::int32_t>(answer.users.size()));
            if (option != 0) return;
            RebuildOrganisation(enterId, answer);
            notify_event(ev::type_service, ev::EVT_GET_ENT_FULL_SUCCESS, enterId, 0, nullptr);
        });
}

void EnterpriseServiceHandler::OnGetDepartmentTree(std::uint32_t reqid,
                                                   std::shared_ptr<DepartmentTreeResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetDepartmentTree"), reqid, result,
        [&result](const FiledArguments& args, DepartmentTreeResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto deptId = args.Get<std::wstring>(1);
            const bool root = deptId == kRootDept;
            if (answer.resultcode == kSuccess) {
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetDepartmentTree(): success, ent[%u], dep[%ls] depts "
                    L"size[%d], deptUsers size[%d]",
                    enterId, deptId.c_str(), static_cast<std::int32_t>(answer.depts.size()),
                    static_cast<std::int32_t>(answer.deptUsers.size()));
                if (PlaceDepartmentLevel(enterId, deptId, answer)) {
                    postEnterpriseEvent(
                        ev::type_service,
                        root ? ev::EVT_GET_ENTER_TREE_SUCCESS : ev::EVT_GET_DEPART_TREE_RESULT, enterId, 0,
                        NewText(deptId), result);
                    return;
                }
            }
            QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG,
                    L"EnterpriseServiceHandler::OnGetDepartmentTree: failed, ent[%u], dep[%ls]", enterId,
                    deptId.c_str());
            postEnterpriseEvent(ev::type_service,
                                root ? ev::EVT_GET_ENTER_TREE_FAILED : ev::EVT_GET_DEPART_TREE_FAILED,
                                enterId, 0, NewText(deptId));
        });
}

}  // namespace qel::pub
