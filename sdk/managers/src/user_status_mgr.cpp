#include "parlo_managers/user_status_mgr.h"

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::manager {

UserStatusMgr userStatusMgr PARLO_STATIC_OBJECT(userStatusMgr);

void UserStatusMgr::setStatusByRecvMsg(std::uint32_t uid, int device, int status) {
    std::lock_guard lock(mutex_);
    const bool pending = deadlines_.count(uid) != 0;
    if (presenceWords_.count(uid) != 0) {
        const types::UserStatus current = getUserStatus(uid);
        if (static_cast<int>(current.deviceType) == device && static_cast<int>(current.status) == status &&
            !pending)
            return;
    }
    PARLO_LOGI << " uid=" << uid << ","
               << " (int)device=" << device << ","
               << " (int)status=" << status << ",";
    deadlines_[uid] = winport::clock().steady_now() + kMessagePresenceTime;
    notifyChangeStatus(uid, device, status);
}

void UserStatusMgr::notifyChangeStatus(std::uint32_t uid, int device, int status) {
    std::lock_guard lock(mutex_);
    PARLO_LOGI << " uid=" << uid << ","
               << " (int)device=" << device << ","
               << " (int)status=" << status << ",";
    std::list<types::UserStatus> statuses{
        types::UserStatus{uid, static_cast<types::DeviceType>(device), static_cast<types::IMStatus>(status)}};
    taskPoolMgr.postTask([statuses = std::move(statuses)] {
        if (auto handler = handlerMgr.getNotifyHandler()) handler->OnUserStatusUpdate(statuses);
    });
}

void UserStatusMgr::setStatus(std::uint32_t uid, std::uint32_t presenceWord) {
    std::lock_guard lock(mutex_);
    presenceWords_[uid] = presenceWord;
    deadlines_.erase(uid);
}

std::uint32_t UserStatusMgr::getStatus(std::uint32_t uid) {
    std::lock_guard lock(mutex_);
    const auto word = presenceWords_.find(uid);
    return word == presenceWords_.end() ? 0 : word->second;
}

types::UserStatus UserStatusMgr::getUserStatus(std::uint32_t uid) {
    std::lock_guard lock(mutex_);
    const auto word = presenceWords_.find(uid);
    if (word == presenceWords_.end())
        return types::UserStatus{uid, types::DeviceType::Unknown, types::IMStatus::Offline};
    return common::TypeConvertor::From(uid, word->second);
}

int UserStatusMgr::checkExpiredStatus() {
    std::lock_guard lock(mutex_);
    for (auto it = deadlines_.begin(); it != deadlines_.end();) {
        if (winport::clock().steady_now() < it->second) {
            ++it;
            continue;
        }
        const types::UserStatus status = getUserStatus(it->first);
        notifyChangeStatus(status.userId, static_cast<int>(status.deviceType),
                           static_cast<int>(status.status));
        it = deadlines_.erase(it);
    }
    return 0;
}

void UserStatusMgr::clear() {
    PARLO_FUNCTION_TRACER();
    std::lock_guard lock(mutex_);
    deadlines_.clear();
    presenceWords_.clear();
}

std::list<types::UserStatus> UserStatusMgr::getDevicesStatus(std::uint32_t presenceWord) {
    const auto ownId = static_cast<std::uint32_t>(accountMgr.getUserId());
    const int ownDevice = common::Utils::getDeviceType();
    std::list<types::UserStatus> devices;
    constexpr int kinds[] = {1, 2, 4};
    for (int index = 0; index < 3; ++index) {
        if (kinds[index] == ownDevice) continue;
        const auto status = static_cast<types::IMStatus>((presenceWord >> (4 * index)) & 0xF);
        devices.push_back(types::UserStatus{ownId, static_cast<types::DeviceType>(kinds[index]), status});
    }
    return devices;
}

}  // namespace parlo::manager
