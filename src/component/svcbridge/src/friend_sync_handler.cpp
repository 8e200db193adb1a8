#include "svcbridge/friend_sync_handler.h"

#include <stdexcept>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/contact_records.h"
#include "svcbridge/parlo_friend_impl.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

constexpr const char* kNotImplemented = "The method or operation is not implemented.";

// False, with the handler's "friend list empty" line, for an empty change.
bool hasFriends(const std::list<uint32_t>& userIds, const wchar_t* handler) {
    if (!userIds.empty()) return true;
    QEL_LOG_INFO(L"%ls(): friend list empty", handler);
    return false;
}

}  // namespace

FriendSyncHandler::FriendSyncHandler()
    : FriendSyncHandler([](std::uint32_t friendNumber) { friendFacade().GetFriendInfo(friendNumber); }) {}

FriendSyncHandler::FriendSyncHandler(FetchFriend fetchFriend) : fetchFriend_(std::move(fetchFriend)) {}

void FriendSyncHandler::OnFriendRemove(const std::list<uint32_t>& userIds) {
    if (!hasFriends(userIds, L"FriendSyncHandler::OnFriendRemove")) return;
    for (const uint32_t friendNumber : userIds) {
        QEL_LOG_INFO(L"FriendSyncHandler::OnFriendRemove(): friend[%d]", static_cast<int>(friendNumber));
        removeFriendLocally(friendNumber);
        notify_event(ev::type_data, ev::EVT_FRIEND_REMOVED, friendNumber, 0, nullptr);
    }
}

void FriendSyncHandler::OnFriendAdd(const std::list<uint32_t>& userIds) {
    if (!hasFriends(userIds, L"FriendSyncHandler::OnFriendAdd")) return;
    for (const uint32_t friendNumber : userIds) {
        QEL_LOG_INFO(L"FriendSyncHandler::OnFriendAdd(): friend[%d]", static_cast<int>(friendNumber));
        notify_event(ev::type_data, ev::EVT_FRIEND_ADDED, friendNumber, 0, nullptr);
    }
}

void FriendSyncHandler::OnFriendUpdate(const std::list<uint32_t>& userIds) {
    if (!hasFriends(userIds, L"FriendSyncHandler::OnFriendUpdate")) return;
    for (const uint32_t friendNumber : userIds) {
        QEL_LOG_INFO(L"FriendSyncHandler::OnFriendUpdate(): friend[%d]", static_cast<int>(friendNumber));
        fetchFriend_(friendNumber);
    }
}

void FriendSyncHandler::reserved4() {
    throw std::logic_error(kNotImplemented);
}

void FriendSyncHandler::reserved5() {
    throw std::logic_error(kNotImplemented);
}

void FriendSyncHandler::reserved6() {
    throw std::logic_error(kNotImplemented);
}

}  // namespace qel::pub
