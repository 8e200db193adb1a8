#include "parlo_clients/get_enter_user_info.h"

#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/handler_mgr.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::GetEnterUserInfo>;
template class LocalFirstRequest<enter::rows::GetEnterUserInfo>;

namespace enter {

void rows::GetEnterUserInfo::fill(Record& record, const Reply& reply) {
    record.result = common::SchemaConvertor::From(reply.result);
}

std::uint32_t GetEnterUserInfo::doService(std::uint32_t enterId, std::uint32_t reqUserNumber, bool notify) {
    notify_ = notify;
    return start(" notify=" + std::to_string(notify ? 1 : 0) + ",", enterId, reqUserNumber);
}

std::shared_ptr<result::EnterUserInfoResultBlock> GetEnterUserInfo::doServiceBlock(std::uint32_t enterId,
                                                                                   std::uint32_t userNumber) {
    PARLO_LOG_AS(log::info, functionName("doServiceBlock"))
        << " reqid=" << getReqid() << ", enterId=" << enterId << ", userNumber=" << userNumber << ",";
    auto block = std::make_shared<result::EnterUserInfoResultBlock>();
    types::EnterUserInfo card;
    std::uint64_t updateTime = 0;
    const bool found = manager::enterpriseMgr.getEnterUserInfo(enterId, userNumber, card, updateTime);
    if (found) block->info = std::make_shared<types::EnterUserInfo>(std::move(card));
    block->state = blockStateOf(found, updateTime != 0);
    if (block->state != blockCurrent) refresh<GetEnterUserInfo>(enterId, userNumber, true);
    return block;
}

GetEnterUserInfo::Answer GetEnterUserInfo::answerLocally() {
    auto record = std::make_shared<Record>();
    std::uint64_t updateTime = 0;
    if (manager::enterpriseMgr.getEnterUserInfo(enterId(), userNumber(), record->result, updateTime) &&
        updateTime != 0)
        return record;
    PARLO_LOG_AS(log::warning, functionName("onServiceThread"))
        << " enterId=" << enterId() << ", reqUserNumber=" << userNumber() << ", need to server pull";
    return nullptr;
}

bool GetEnterUserInfo::storeReply(const Reply& reply) {
    if (manager::enterpriseMgr.saveEnterUserInfo(reply.result, true)) return true;
    PARLO_LOG_AS(log::error, functionName("onCompleted"))
        << " reqid=" << getReqid() << ",saveEnterUserInfo failed.";
    return false;
}

void GetEnterUserInfo::announceStored(const Reply&) {
    if (!notify_) return;
    // The request's own ids: the application asked about these, whatever the card names.
    if (const auto handle = manager::handlerMgr.getEnterpriseSyncHandle())
        handle->OnEnterMemberUpdate(enterId(), {userNumber()});
}

}  // namespace enter
}  // namespace parlo::service
