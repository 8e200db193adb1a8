#include "parlo_services/im/logout_service.h"

#include <exception>
#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_storage/storage_mgr.h"

namespace parlo::service::im {

std::uint32_t LogoutService::doService() {
    PARLO_LOGI << " reqid=" << reqid << ",";
    createSessionPack(0);
    return send(proto::CID_Logout);
}

void LogoutService::onComplete(std::shared_ptr<proto::LogoutRequest>,
                               std::shared_ptr<proto::LogoutResponse> reply) {
    try {
        const auto& base = reply ? reply->base_response() : proto::BaseResponse::default_instance();
        PARLO_LOGI << "LogoutService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::LoginResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::UTF8ToUnicode(base.message());
        // Logged out locally whatever the answer, and before the caller hears of it: a login
        // that the callback starts must find the old session gone, not see it undone later.
        manager::sessionPackMgr.removePack(reqid);
        manager::accountMgr.saveLastLoginUid(0);
        network::netHandler.stopProcess();
        manager::accountMgr.reset(false);
        manager::StorageMgr::closeDB();
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

}  // namespace parlo::service::im
