#include "parlo_clients/get_self_enter_user_info.h"

#include "parlo_base/account_mgr.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service::enter {

void rows::GetSelfEnterUserInfo::fill(Record& record, const Reply& reply) {
    record.result = common::SchemaConvertor::From(reply.result);
}

void GetSelfEnterUserInfo::onServiceThread() {
    const auto enterId = static_cast<std::uint32_t>(stored<0>());
    const auto self = static_cast<std::uint32_t>(manager::accountMgr.getUserId());
    if (!manager::enterpriseMgr.isEnterUserNeedUpdate(enterId, self)) {
        Reply local;
        local.resultcode = RESULT_SUCCESS;
        if (manager::enterpriseMgr.getEnterUserInfo(enterId, self, local.result)) return onCompleted(local);
        PARLO_LOG_AS(log::error, functionName("onServiceThread"))
            << " reqid=" << getReqid() << ", enterId=" << enterId << ", getEnterUserInfo failed.";
    }
    ServiceRequest::onServiceThread();
}

}  // namespace parlo::service::enter
