#include "parlo_clients/get_group_infos.h"

#include <list>

#include "parlo_core/utils.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupInfos>;

namespace group {

using database::user::TGroupInfo;

std::uint32_t GetGroupInfos::doService(const std::vector<std::uint32_t>& groupNumbers, bool isSyncNotify) {
    this->isSyncNotify = isSyncNotify;
    return start(std::string(), std::vector<std::int32_t>(groupNumbers.begin(), groupNumbers.end()));
}

void GetGroupInfos::onServiceThread() {
    if (stored<0>().empty()) {
        PARLO_LOGW << "groupNumbers Size is 0.";
        return;
    }
    ServiceRequest::onServiceThread();
}

void GetGroupInfos::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode != RESULT_SUCCESS) return;
    std::list<std::uint32_t> saved;
    {
        TGroupInfo* table = TGroupInfo::getInstance();
        database::AutoTransaction transaction(table);
        const auto now = static_cast<std::uint64_t>(common::Utils::getNowMilliseconds());
        // A card that fails is logged and skipped; the others stay stored.
        for (const auto& card : completed.groupInfos) {
            if (table->save(card, now))
                saved.push_back(static_cast<std::uint32_t>(card.groupNumber));
            else
                PARLO_LOGE << "TGroupInfo save failed."
                           << " info.groupNumber=" << card.groupNumber << ",";
        }
    }
    if (!isSyncNotify || saved.empty()) return;
    if (const auto handler = manager::handlerMgr.getGroupSyncHandler()) handler->OnGroupInfoUpdate(saved);
}

}  // namespace group
}  // namespace parlo::service
