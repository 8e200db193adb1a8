#include "parlo_services/im/status_services.h"

#include <exception>
#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/result_codes.h"

namespace parlo::service::im {

bool isKnownStatus(types::IMStatus status) {
    const auto value = static_cast<std::int32_t>(status);
    if (value >= static_cast<std::int32_t>(types::IMStatus::Offline) &&
        value <= static_cast<std::int32_t>(types::IMStatus::Hidden))
        return true;
    PARLO_LOGE << "types::IMStatus unknown, refused. status: " << value;
    return false;
}

std::uint32_t ChangeStatusService::doService(types::IMStatus wanted) {
    PARLO_LOGI << " this->reqid=" << reqid << ","
               << " (int)status=" << static_cast<std::int32_t>(wanted) << ",";
    createSessionPack(0);
    status = wanted;
    if (!isKnownStatus(wanted)) return refuse(RESULT_DATA_ERROR, unknownStatusText);
    request->set_status(common::TypeConvertor::From(wanted));
    return send(proto::CID_ChangeStatus);
}

void ChangeStatusService::onComplete(std::shared_ptr<proto::ChangeStatusRequest>,
                                     std::shared_ptr<proto::ChangeStatusResponse> reply) {
    std::shared_ptr<result::BaseResult> answer;
    try {
        const auto& base = reply ? reply->base_response() : proto::BaseResponse::default_instance();
        PARLO_LOGI << "ChangeStatusService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        answer = std::make_shared<result::BaseResult>();
        answer->resultcode = static_cast<int>(base.code());
        answer->resultmsg = common::Utils::UTF8ToUnicode(base.message());
        if (base.code() == 200) manager::accountMgr.setStatus(static_cast<std::int32_t>(status));
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
        answer.reset();
    }
    // Offline ends the session before the caller hears of it: a sign-in it starts on the answer
    // must find the account signed out, not a session that is about to be cleared under it.
    endIfOffline();
    if (!answer) return;
    try {
        manager::handlerMgr.callbackByIM(reqid, answer);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

void ChangeStatusService::endIfOffline() const {
    if (status != types::IMStatus::Offline) return;
    network::netHandler.stopProcess();
    manager::accountMgr.reset(false);
}

std::uint32_t GetDeviceStatus::doService() {
    createSessionPack(0);
    return send(proto::CID_GetDevStatus);
}

void GetDeviceStatus::onComplete(std::shared_ptr<proto::GetDevStatusRequest>,
                                 std::shared_ptr<proto::GetDevStatusResponse> reply) {
    try {
        const proto::GetDevStatusResponse& response =
            reply ? *reply : proto::GetDevStatusResponse::default_instance();
        const auto& base = response.base_response();
        PARLO_LOGI << "GetDeviceStatus"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::DeviceStatusResult>();
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::UTF8ToUnicode(base.message());
        for (const auto& device : response.devices()) {
            types::DeviceStatusInfo info;
            info.deviceType = common::TypeConvertor::From(device.dev_type());
            info.status = common::TypeConvertor::From(device.dev_status());
            info.devId = common::Utils::UTF8ToUnicode(device.dev_id());
            info.ipaddr = common::Utils::UTF8ToUnicode(device.ipaddr());
            info.devModel = common::Utils::UTF8ToUnicode(device.dev_model());
            info.extraValue = device.opaque_6();
            result->devices.push_back(std::move(info));
        }
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

}  // namespace parlo::service::im
