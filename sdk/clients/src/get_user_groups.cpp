#include "parlo_clients/get_user_groups.h"

#include <algorithm>

#include "parlo_clients/get_group_infos.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetUserGroups>;
template class LocalFirstRequest<group::rows::GetUserGroups>;

namespace group {

using common::SchemaConvertor;
using manager::SyncVersionMgr;

void rows::GetUserGroups::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

std::uint32_t GetUserGroups::doService(bool isClear) {
    this->isClear = isClear;
    return start(" isClear=" + std::to_string(isClear) + ",");
}

std::uint32_t GetUserGroups::doService(const std::vector<std::uint32_t>& groupNumbers) {
    this->groupNumbers = groupNumbers;
    listMode = true;
    return start(" groupNumbers=" + numbersText(groupNumbers) + ",");
}

template <class Cards, class Convert>
std::shared_ptr<result::GroupInfosResult> GetUserGroups::pick(const Cards& cards, Convert convert) const {
    auto record = std::make_shared<result::GroupInfosResult>();
    for (const auto number : groupNumbers) {
        const auto card = std::find_if(cards.begin(), cards.end(), [&](const auto& candidate) {
            return static_cast<std::uint32_t>(candidate.groupNumber) == number;
        });
        if (card != cards.end())
            record->groupInfos.push_back(convert(*card));
        else
            record->notFound.push_back(number);
    }
    return record;
}

GetUserGroups::Answer GetUserGroups::answerLocally() {
    if (!isModuleSyncCompleted() || manager::syncVersionMgr.getModuleVersion(SyncVersionMgr::group) == -1)
        return nullptr;
    std::list<types::GroupInfo> stored;
    if (!manager::groupMgr.getUserGroups(stored)) {
        PARLO_LOGE << " reqid=" << getReqid() << ", getUserGroups failed.";
        return nullptr;
    }
    if (stored.empty()) {
        PARLO_LOGI << "db user groups is empty";
        return nullptr;
    }
    if (listMode) return pick(stored, [](const types::GroupInfo& card) { return card; });
    auto all = std::make_shared<result::UserGroupsResult>();
    all->result = std::move(stored);
    return all;
}

void GetUserGroups::afterLocalAnswer() {
    std::list<std::uint32_t> stale;
    if (!manager::groupMgr.getNeedUpdateGroups(stale)) {
        PARLO_LOGE << " reqid=" << getReqid() << ", getNeedUpdateGroups failed.";
        return;
    }
    if (!stale.empty())
        manager::serviceCenterMgr.doServiceNoCB<GetGroupInfos>(
            std::vector<std::uint32_t>(stale.begin(), stale.end()), true);
}

bool GetUserGroups::store(const Reply& completed, std::list<std::uint32_t>& removed) const {
    database::AutoTransaction transaction(database::user::DBUser::getInstance());
    if (!manager::groupMgr.saveUserGroups(completed.result, false)) {
        PARLO_LOGE << "saveUserGroups failed.";
        transaction.rollback();
        return false;
    }
    if (isClear) {
        std::list<types::GroupInfo> stored;
        if (!manager::groupMgr.getUserGroups(stored)) {
            PARLO_LOGE << "saveUserGroups failed. getUserGroups failed.";
            transaction.rollback();
            return false;
        }
        for (const auto& card : stored) {
            const bool listed =
                std::any_of(completed.result.begin(), completed.result.end(), [&](const auto& info) {
                    return static_cast<std::uint32_t>(info.groupNumber) == card.groupNumber;
                });
            if (listed) continue;
            if (!manager::groupMgr.deleteGroup(card.groupNumber)) {
                PARLO_LOGE << "saveUserGroups failed. deleteGroup failed. groupNumber=" << card.groupNumber
                           << ",";
                transaction.rollback();
                return false;
            }
            removed.push_back(card.groupNumber);
        }
    }
    if (transaction.commit()) return true;
    PARLO_LOGE << "saveUserGroups failed.";
    removed.clear();
    return false;
}

bool GetUserGroups::storeReply(const Reply& reply) {
    PARLO_LOGI << " result.version=" << reply.version << ", group size=" << reply.result.size();
    if (!store(reply, removed)) return false;
    if (!manager::syncVersionMgr.saveModuleVersion(SyncVersionMgr::group, reply.version))
        PARLO_LOGE << "saveModuleCurrentVersion ModuleType_Group failed."
                   << " result.version=" << reply.version << ",";
    return true;
}

void GetUserGroups::announceStored(const Reply&) {
    if (removed.empty()) return;
    if (const auto handler = manager::handlerMgr.getGroupSyncHandler()) handler->OnGroupRemove(removed);
}

GetUserGroups::Answer GetUserGroups::replyRecord(const Reply& reply) {
    if (!listMode) return LocalFirstRequest::replyRecord(reply);
    auto record = pick(reply.result, [](const rpc::GroupInfo& card) { return SchemaConvertor::From(card); });
    record->resultcode = reply.resultcode;
    record->resultmsg = common::Utils::toUnicode(reply.resultmsg);
    return record;
}

}  // namespace group
}  // namespace parlo::service
