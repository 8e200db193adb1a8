// The enterprise reads: the signed-in user's enterprises, one enterprise, the enterprises shared
// with another user.
#include "svcbridge/enterprise_service_handler.h"

#include <list>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/enterprise_mappings.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
constexpr std::int32_t kSuccess = 200;

// The earliest join among the cached records: a record replaces the candidate when the
// candidate's time is 0 or later than its own (ties keep the earlier record).
struct EarliestJoin {
    std::uint32_t enterId = 0;
    std::uint32_t joinTime = 0;
    void offer(std::uint32_t id, std::uint32_t time) {
        if (joinTime == 0 || joinTime > time) {
            enterId = id;
            joinTime = time;
        }
    }
};

// Replaces the cached enterprises with a non-empty list; the ids listed and the master id.
std::uint32_t CacheUserEnters(const EnterpriseServiceHandler::UserEntersResult& answer,
                              std::list<std::uint32_t>& listed) {
    DirectoryLock directory;
    if (!answer.result.empty() && directory.directory()) directory.directory()->clear();
    EarliestJoin earliest;
    for (const parlo::types::EnterInfo& info : answer.result) {
        listed.push_back(info.enterId);
        QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetUserEnters(): ent id[%u], ent name[%ls], joinTime=%d",
                     info.enterId, info.enterName.c_str(), static_cast<std::int32_t>(info.joinTime));
        glb::ienterprise_info* enterprise =
            directory.directory() ? directory.directory()->add_ent(info.enterId, false) : nullptr;
        if (!enterprise) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG,
                    L"EnterpriseServiceHandler::OnGetUserEnters(): cache ent fail, ent[%d]",
                    static_cast<std::int32_t>(info.enterId));
            continue;
        }
        ApplyEnterInfo(*enterprise, info);
        earliest.offer(info.enterId, info.joinTime);
    }
    const std::uint32_t master = answer.enterId ? answer.enterId : earliest.enterId;
    if (directory.directory()) directory.directory()->set_master_ent(static_cast<std::int32_t>(master));
    return master;
}

}  // namespace

void EnterpriseServiceHandler::OnGetUserEnters(std::uint32_t reqid,
                                               std::shared_ptr<UserEntersResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetUserEnters"), reqid, result,
        [&result](const FiledArguments& args, UserEntersResult& answer) {
            args.Get<bool>(0);
            if (answer.resultcode != kSuccess) {
                notify_event(ev::type_service, ev::EVT_GET_USER_ENTS_FAILED, 0, 0, nullptr);
                return;
            }
            QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetUserEnters(): success, size[%d], default ent[%d]",
                         static_cast<std::int32_t>(answer.result.size()),
                         static_cast<std::int32_t>(answer.enterId));
            std::list<std::uint32_t> listed;
            const std::uint32_t master = CacheUserEnters(answer, listed);
            // The cache is complete before anything is asked or announced.
            if (!listed.empty()) configFetches().GetEnterConfigs(listed);
            postEnterpriseEvent(ev::type_service, ev::EVT_GET_USER_ENTS_SUCCESS, master, 0, nullptr, result);
        });
}

void EnterpriseServiceHandler::OnGetEnterInfo(std::uint32_t reqid, std::shared_ptr<EnterInfoResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetEnterInfo"), reqid, result,
        [&result](const FiledArguments& args, EnterInfoResult& answer) {
            const auto asked = args.Get<std::uint32_t>(0);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterInfo(): fail, ent[%u]", asked);
                return;
            }
            QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterInfo(): success, ent[%u], jointTime=%d", asked,
                         static_cast<std::int32_t>(answer.result.joinTime));
            {
                DirectoryLock directory;
                glb::ienterprise_info* enterprise =
                    directory.directory() ? directory.directory()->add_ent(answer.result.enterId, false)
                                          : nullptr;
                if (enterprise)
                    ApplyEnterInfo(*enterprise, answer.result);
                else
                    QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetEnterInfo(): cache add ent[%d] fail",
                                 static_cast<std::int32_t>(asked));
            }
            postEnterpriseEvent(ev::type_service, ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS,
                                answer.result.enterId, 0, nullptr, result);
        });
}

void EnterpriseServiceHandler::OnGetMutualEnterprise(std::uint32_t reqid,
                                                     std::shared_ptr<EnterMutualInfosResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetMutualEnterprise"), reqid, result,
        [&result](const FiledArguments& args, EnterMutualInfosResult& answer) {
            const auto user = args.Get<std::uint32_t>(0);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"EnterpriseServiceHandler::OnGetMutualEnterprise(): fail, user[%d]",
                             static_cast<std::int32_t>(user));
                return;
            }
            if (answer.result.empty())
                QEL_LOG_INFO(
                    L"EnterpriseServiceHandler::OnGetMutualEnterprise(): result list empty, user[%d]",
                    static_cast<std::int32_t>(user));
            postEnterpriseEvent(ev::type_service, ev::EVT_GET_MUTUAL_ENT_RESULT, user, 0, nullptr, result);
        });
}

void EnterpriseServiceHandler::OnGetEnterPublicInfo(std::uint32_t reqid,
                                                    std::shared_ptr<EnterPublicInfoResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnGetEnterPublicInfo"), reqid, result,
                      [](const FiledArguments&, EnterPublicInfoResult&) {});
}

}  // namespace qel::pub
