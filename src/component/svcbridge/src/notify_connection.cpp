// NotifyHandler's operations on the user's state: presence of others, the own devices, the long
// connection and the kick-out.
#include <exception>
#include <string>

#include "interface/container_impl.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/presence_restore.h"
#include "interface/statebank_wrapper.h"
#include "parlo/utils.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/login_requests.h"
#include "svcbridge/notify_handler.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/presence_values.h"

namespace qel::pub {
namespace {

namespace ev = kx::events;
using parlo::types::DeviceType;
using parlo::types::IMStatus;
using parlo::types::NetworkStatus;

constexpr int32_t kOffline = 4;

kx::statebank_wrapper* globalData() {
    return bridgeState().globalData;
}

glb::iuser_status_mgr* presences() {
    kx::statebank_wrapper* data = globalData();
    return data ? data->user_status_mgr.get() : nullptr;
}

int32_t signedInUser() {
    kx::statebank_wrapper* data = globalData();
    return data ? data->user_mgr.get_user_number() : 0;
}

int32_t myPresence() {
    glb::iuser_status_mgr* statuses = presences();
    return statuses ? statuses->get_my_status() : kOffline;
}

// The time of going offline, for the next login's friend-list rule; saved alone.
void storeOfflineTime() {
    kx::statebank_wrapper* data = globalData();
    if (!data) return;
    data->cfg_mgr.set_saved_time(parlo::utils::GetNowTimeMicroseconds());
    data->cfg_mgr.save_user_settings();
}

int32_t deviceValue(DeviceType type) {
    const auto value = static_cast<int32_t>(type);
    return value == 2 || value == 4 ? value : 1;
}

// The saved login of the signed-in user: the login window must not sign it in again by itself.
// Deleted by the user's id: other users' rows, also those saved without an account name, stay.
void deleteSavedLogin(uint32_t userId) {
    kx::statebank_wrapper* data = globalData();
    data::ilogin_info_op* logins = nullptr;
    if (!data || !data->root || !data->root->create_login_info_op(&logins) || !logins) return;
    kx::iface_holder<data::ilogin_info_op> held(logins);
    logins->delete_by_user_id(std::to_wstring(userId).c_str());
}

bool sendsDevice(uint32_t code) {
    return code == 3 || code == 13 || code == 14;
}

bool dropsSavedLogin(uint32_t code) {
    return sendsDevice(code) || code == 11;
}

}  // namespace

void NotifyHandler::OnUserStatusUpdate(const std::list<parlo::types::UserStatus>& statuses) {
    QEL_LOG_INFO(L"OnUserStatusUpdate size=%u", static_cast<unsigned>(statuses.size()));
    auto* ids = new kx::ivec_uint32_impl;
    glb::iuser_status_mgr* cached = presences();
    for (const parlo::types::UserStatus& status : statuses) {
        try {
            storePresence(cached, status);
            ids->push_back(status.userId);
        } catch (const std::exception& error) {
            QEL_LOG_INFO(L"OnUserStatusUpdate std::exception: %hs, uid=%u", error.what(), status.userId);
        }
    }
    QEL_LOG_INFO(L"OnUserStatusUpdate pVecStr.size=%u", static_cast<unsigned>(ids->size()));
    postWithObjects(ev::EVT_USER_STATUS_UPDATE,
                    reinterpret_cast<intptr_t>(static_cast<kx::ivec_uint32*>(ids)), 0, ids);
}

void NotifyHandler::storePresence(glb::iuser_status_mgr* cached, const parlo::types::UserStatus& status) {
    if (!cached) return;
    glb::iuser_status_info* record = nullptr;
    cached->create_default_status_info(&record);
    if (!record) return;
    kx::iface_holder<glb::iuser_status_info> held(record);
    record->user_id = status.userId;
    if (status.userId == 0) QEL_LOG(QEL_BUG | QEL_LM_WARN, L"OnUserStatusUpdate it->uid == 0");
    record->device = deviceValue(status.deviceType);
    const std::optional<int32_t> presence = PushedPresence(status.status);
    if (!presence)
        QEL_LOG(QEL_BUG | QEL_LM_WARN, L"OnUserStatusUpdate it->status is unknown. id=%u, value=%d",
                status.userId, static_cast<int>(status.status));
    record->status = presence.value_or(kOffline);
    if (!cached->set_status_info(status.userId, record))
        QEL_LOG_ERROR(L"OnUserStatusUpdate set_status_info failed. sUserId=%d",
                      static_cast<int>(status.userId));
}

void NotifyHandler::OnDeviceStatusUpdate(DeviceType deviceType, IMStatus status) {
    QEL_LOG_INFO(L"OnDeviceStatusUpdate deviceType=%d, status=%d", static_cast<int>(deviceType),
                 static_cast<int>(status));
}

void NotifyHandler::OnNetworkStatusUpdate(NetworkStatus status) {
    QEL_TRACE_SCOPE(L"NotifyHandler::OnNetworkStatusUpdate");
    if (status == NetworkStatus::Connected) {
        onConnected();
    } else if (status == NetworkStatus::Disconnected) {
        onDisconnected();
    }
}

void NotifyHandler::onConnected() {
    const int32_t user = signedInUser();
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): connected, user[%d]", user);
    // No session to log in with again: the connection of the first login itself, whose own
    // login is under way (a re-login now would send user 0 and overtake it).
    if (user == 0) return;
    glb::iuser_status_mgr* statuses = presences();
    if (!statuses || statuses->get_my_status() < kOffline) return;
    const int32_t saved = glb::read_presence_to_restore(*statuses);
    if (saved == kOffline) return;
    if (const auto& authenticate = loginRequests().authenticate) authenticate(saved);
}

void NotifyHandler::onDisconnected() {
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): disconnect, user[%d]", signedInUser());
    if (bridgeState().bIsLogout) {
        QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): bIsLogout is true!");
        return;
    }
    // Messages pushed after the connection comes back wait for the next login.
    imMsgCache()->ResetCache();
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): disconnect after clean");
    const int32_t previous = myPresence();
    glb::iuser_status_mgr* statuses = presences();
    if (statuses && previous != kOffline) glb::keep_presence_to_restore(*statuses, previous);
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): disconnect after get_my_status oldStatus[%d]",
                 previous);
    if (statuses) statuses->set_all_status(kOffline);
    QEL_LOG_INFO(L"NotifyHandler::OnNetworkStatusUpdate(): disconnect after set_all_user_status!");
    if (previous != kOffline) notify_event(0, ev::WM_GLB_IM2UI_IM_DISCNNT, 0, 0, nullptr);
    storeOfflineTime();
}

void NotifyHandler::OnKickout(uint32_t code, int64_t time, DeviceType deviceType,
                              const std::wstring& remark) {
    const int32_t user = signedInUser();
    QEL_LOG_INFO(L"OnKickout user[%d], code=%u, time: %ls, device: %d, remark: %ls", user, code,
                 parlo::utils::FormatTime(time, L"").c_str(), static_cast<int>(deviceType), remark.c_str());
    bridgeState().bIsLogout = true;
    if (dropsSavedLogin(code)) deleteSavedLogin(static_cast<uint32_t>(user));
    storeOfflineTime();
    if (sendsDevice(code)) {
        notify_event(0, ev::EVT_KICKOUT, static_cast<intptr_t>(deviceType), code, nullptr);
        return;
    }
    const std::wstring text = code == 15 ? parlo::utils::FormatTime(time, L"%H:%M") : remark;
    kx::istr* object = new kx::str_impl(text);
    postWithObjects(ev::EVT_KICKOUT, reinterpret_cast<intptr_t>(object), code, object);
}

}  // namespace qel::pub
