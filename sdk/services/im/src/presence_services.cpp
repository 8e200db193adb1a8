#include "parlo_services/im/presence_services.h"

#include <cstdio>
#include <exception>
#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_services/handler_mgr.h"

namespace parlo::service::im {
namespace {

constexpr std::uint32_t kKickoutCode = 3;
constexpr int kOddStatusList = 60000;

}  // namespace

std::uint32_t KickoutDeviceService::doService(types::DeviceType device) {
    createSessionPack(0);
    request->set_code(kKickoutCode);
    request->set_user_id(static_cast<std::uint32_t>(manager::accountMgr.getUserId()));
    request->set_device_type(static_cast<std::uint32_t>(common::TypeConvertor::From(device)));
    return send(proto::CID_KickoutNotify);
}

void KickoutDeviceService::onComplete(std::shared_ptr<proto::KickoutNotify>,
                                      std::shared_ptr<proto::KickoutResponse> reply) {
    try {
        const auto& base = reply ? reply->base_response() : proto::BaseResponse::default_instance();
        PARLO_LOGI << "KickoutDeviceService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::BaseResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::UTF8ToUnicode(base.message());
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

std::uint32_t GetUserStatusService::doService(const std::list<std::uint32_t>& userIds) {
    PARLO_LOGI << " reqid=" << reqid << ","
               << ", listId: " << common::Utils::listToString(userIds);
    createSessionPack(0);
    for (const std::uint32_t userId : userIds) request->add_user_ids(userId);
    return send(proto::CID_GetUserStatus);
}

void GetUserStatusService::onComplete(std::shared_ptr<proto::GetStatusRequest>,
                                      std::shared_ptr<proto::GetStatusResponse> reply) {
    try {
        const auto& response = reply ? *reply : proto::GetStatusResponse::default_instance();
        const auto& base = response.base_response();
        PARLO_LOGI << "GetUserStatusService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::UserStatusResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::UTF8ToUnicode(base.message());
        const int count = response.status_list_size();
        if (count % 2 != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "static list size %d %%2 != 0", count);
            PARLO_LOGE << text;
            result->resultcode = kOddStatusList;
            result->resultmsg = common::Utils::UTF8ToUnicode(text);
        } else {
            for (int index = 0; index < count; index += 2)
                result->result.push_back(common::TypeConvertor::From(response.status_list(index),
                                                                     response.status_list(index + 1)));
        }
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

}  // namespace parlo::service::im
