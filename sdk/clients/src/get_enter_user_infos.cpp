#include "parlo_clients/get_enter_user_infos.h"

#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::GetEnterUserInfos>;

namespace enter {

void rows::GetEnterUserInfos::fill(Record& record, const Reply& reply) {
    if (reply.resultcode != RESULT_SUCCESS) return;
    for (const auto& item : reply.result) record.result.push_back(common::SchemaConvertor::From(item.result));
}

std::uint32_t GetEnterUserInfos::doService(std::uint32_t enterId,
                                           const std::vector<std::uint32_t>& userNumbers, bool notify) {
    notify_ = notify;
    // The wire carries enterprise and user numbers as i32.
    const std::vector<std::int32_t> numbers(userNumbers.begin(), userNumbers.end());
    return start(" notify=" + std::to_string(notify ? 1 : 0) + ",", static_cast<std::int32_t>(enterId),
                 numbers);
}

GetEnterUserInfos::Answer GetEnterUserInfos::answerLocally() {
    const auto enterId = stored<0>();
    const std::vector<std::uint32_t> userNumbers(stored<1>().begin(), stored<1>().end());
    if (!isModuleSyncCompleted() || checkEnterNeedDownload(enterId, true) ||
        manager::enterpriseMgr.isEnterUsersNeedUpdate(static_cast<std::uint32_t>(enterId), userNumbers))
        return nullptr;
    auto record = std::make_shared<Record>();
    for (const auto userNumber : userNumbers) {
        rpc_enter::EnterUserInfo card;
        if (!manager::enterpriseMgr.getEnterUserInfo(static_cast<std::uint32_t>(enterId), userNumber, card)) {
            PARLO_LOG_AS(log::error, functionName("onServiceThread"))
                << " reqid=" << getReqid() << ", enterId=" << enterId << ",";
            return nullptr;
        }
        record->result.push_back(common::SchemaConvertor::From(card));
    }
    return record;
}

bool GetEnterUserInfos::storeReply(const Reply& reply) {
    stored_.clear();
    database::AutoTransaction transaction(database::user::DBUser::getInstance());
    for (const auto& item : reply.result) {
        if (!manager::enterpriseMgr.saveEnterUserInfo(item.result, true)) {
            PARLO_LOG_AS(log::error, functionName("onCompleted"))
                << "saveEnterUserInfo fail. item.result.enterId=" << item.result.enterId
                << ", item.result.userNumber=" << item.result.userNumber << ",";
            PARLO_LOG_AS(log::warning, functionName("onCompleted")) << "roll back";
            transaction.rollback();
            stored_.clear();
            return false;
        }
        stored_.push_back(static_cast<std::uint32_t>(item.result.userNumber));
    }
    if (transaction.commit()) return true;
    PARLO_LOG_AS(log::error, functionName("onCompleted")) << " reqid=" << getReqid() << ", commit failed.";
    stored_.clear();
    return false;
}

void GetEnterUserInfos::announceStored(const Reply&) {
    if (!notify_ || stored_.empty()) return;
    if (const auto handle = manager::handlerMgr.getEnterpriseSyncHandle())
        handle->OnEnterMemberUpdate(static_cast<std::uint32_t>(stored<0>()), stored_);
}

}  // namespace enter
}  // namespace parlo::service
