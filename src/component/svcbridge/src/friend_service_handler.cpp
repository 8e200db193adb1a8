#include "svcbridge/friend_service_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/friend_op_result.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

constexpr std::int32_t kSuccess = 200;
// The service's answer for a user who is no longer a friend: the removal stands.
constexpr std::int32_t kNotAFriend = 1809;

// Accept and refuse: the requester (filed second) and the service's text, with the code.
void answerApply(const wchar_t* handler, std::uint32_t reqid,
                 const std::shared_ptr<parlo::service::result::BaseResult>& result, std::int32_t eventId) {
    auto request = QEL_COMPLETE_REQUEST(handler, reqid, result);
    if (!request) return;
    auto* answer = new FriendOpResultImpl;
    answer->friendNumber = request->Get<std::uint32_t>(1);
    answer->message->assign(result->resultmsg.c_str());
    postTypedWithObjects(ev::type_service, eventId, result->resultcode, reinterpret_cast<intptr_t>(answer),
                         answer);
}

}  // namespace

void FriendServiceHandler::OnGetFriends(std::uint32_t reqid, std::shared_ptr<FriendsResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnGetFriends", reqid, result)) return;
    notify_event(ev::type_service,
                 result->resultcode == kSuccess ? ev::EVT_GET_FRIENDS_SUCCESS : ev::EVT_GET_FRIENDS_FAILED,
                 result->resultcode, 0, nullptr);
}

void FriendServiceHandler::OnGetFriendInfo(std::uint32_t reqid, std::shared_ptr<FriendInfoResult> result) {
    auto request = QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnGetFriendInfo", reqid, result);
    if (!request) return;
    const auto friendNumber = request->Get<std::uint32_t>(0);
    if (result->resultcode != kSuccess) {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"FriendServiceHandler::OnGetFriendInfo(): failed, friend[%d]",
                static_cast<int>(friendNumber));
        return;
    }
    notify_event(ev::type_data, ev::EVT_CONTACT_INFO_CHANGED, kSuccess, friendNumber, nullptr);
    notify_event(ev::type_service, ev::EVT_GET_FRIEND_INFO_RESULT, kSuccess, friendNumber, nullptr);
}

void FriendServiceHandler::OnApplyForFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    auto request = QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnApplyForFriend", reqid, result);
    if (!request) return;
    const auto friendNumber = request->Get<std::uint32_t>(0);
    if (result->resultcode == kSuccess) {
        notify_event(ev::type_service, ev::EVT_APPLY_FOR_FRIEND_SUCCESS, kSuccess, friendNumber, nullptr);
        return;
    }
    QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"FriendServiceHandler::OnApplyForFriend(): failed, friend[%d]",
            static_cast<int>(friendNumber));
    notify_event(ev::type_service, ev::EVT_APPLY_FOR_FRIEND_FAILED, result->resultcode, friendNumber,
                 nullptr);
}

void FriendServiceHandler::OnAcceptUserApplyFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerApply(L"FriendServiceHandler::OnAcceptUserApplyFriend", reqid, result,
                ev::EVT_ACCEPT_FRIEND_APPLY_RESULT);
}

void FriendServiceHandler::OnRefuseUserApplyFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerApply(L"FriendServiceHandler::OnRefuseUserApplyFriend", reqid, result,
                ev::EVT_REFUSE_FRIEND_APPLY_RESULT);
}

void FriendServiceHandler::OnRemoveFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    auto request = QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnRemoveFriend", reqid, result);
    if (!request) return;
    const auto friendNumber = request->Get<std::uint32_t>(0);
    if (result->resultcode != kSuccess)
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"FriendServiceHandler::OnRemoveFriend(): failed, friend[%d]",
                static_cast<int>(friendNumber));
    if (result->resultcode == kSuccess || result->resultcode == kNotAFriend)
        notify_event(ev::type_data, ev::EVT_FRIEND_REMOVED, result->resultcode, friendNumber, nullptr);
    if (result->resultcode != kSuccess)
        notify_event(ev::type_service, ev::EVT_REMOVE_FRIEND_RESULT, result->resultcode, friendNumber,
                     nullptr);
}

void FriendServiceHandler::OnSearchFriend(std::uint32_t reqid, std::shared_ptr<SearchFriendResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnSearchFriend", reqid, result)) return;
    FriendOpResultImpl* found = nullptr;
    if (!result->result.empty()) {
        const auto& first = result->result.front();
        found = new FriendOpResultImpl;
        found->userNumber = first.userNumber;
        found->nickName = first.nickName;
        found->personalSignature = first.personalSignature;
        found->sex = first.sex;
        found->avatar = first.avatar;
        found->extend = first.extend;
    }
    postTypedWithObjects(ev::type_service, ev::EVT_FIND_FRIEND_RESULT, result->resultcode,
                         reinterpret_cast<intptr_t>(found), found);
}

void FriendServiceHandler::OnEditFriendAlias(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnEditFriendAlias", reqid, result);
}

void FriendServiceHandler::OnAddFriendGroup(std::uint32_t reqid,
                                            std::shared_ptr<AddFriendGroupResult> result) {
    QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnAddFriendGroup", reqid, result);
}

void FriendServiceHandler::OnEditFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnEditFriendGroup", reqid, result);
}

void FriendServiceHandler::OnRemoveFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnRemoveFriendGroup", reqid, result);
}

void FriendServiceHandler::OnSortFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnSortFriendGroup", reqid, result);
}

void FriendServiceHandler::OnTransferFriendToGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    QEL_COMPLETE_REQUEST(L"FriendServiceHandler::OnTransferFriendToGroup", reqid, result);
}

}  // namespace qel::pub
