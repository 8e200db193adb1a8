#include "svcbridge/friend_service_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/friend_op_result.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/contact_records.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;

constexpr std::int32_t kSuccess = 200;
// The service's answer for a user who is no longer a friend: the removal stands.
constexpr std::int32_t kNotAFriend = 1809;

// Private texts go to the log by their length.
int lengthOf(const std::wstring& text) {
    return static_cast<int>(text.size());
}

// The friend record mapping: what a friend's card tells about the user. The birthday, the
// friend group and the extension are not taken from it.
void fillFromFriend(qel::glb::iuser_info& record, std::uint32_t userNumber,
                    const parlo::types::FriendInfo& card) {
    record.user_id = userNumber;
    record.nickname->assign(card.nickName.c_str());
    record.byname->assign(card.friendAlias.c_str());
    record.signature->assign(card.personalSignature.c_str());
    record.face_url->assign(card.avatar.c_str());
    record.sex = static_cast<std::int32_t>(card.sex);
    record.friend_value = static_cast<std::int32_t>(card.state);
    record.bind_mobile->assign(card.mobile.c_str());
    record.tel_fix_home->assign(card.homeTelephone.c_str());
    record.email->assign(card.email.c_str());
}

// Stores one friend: its record filled from the card, then handed to the friend list. False
// when no record could be had for the number.
bool storeFriend(std::uint32_t userNumber, const parlo::types::FriendInfo& card) {
    auto record = userRecordFor(userNumber);
    if (!record) return false;
    fillFromFriend(*record.get(), userNumber, card);
    if (qel::glb::ibuddy_mgr* friends = friendManager()) friends->UpdateFriend(userNumber, record.get());
    return true;
}

// Accept and refuse: the requester (filed second) and the service's text, with the code.
void answerApply(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<BaseResult> result,
                 std::int32_t eventId) {
    RunResultCallback(site, reqid, std::move(result), [&](const FiledArguments& args, BaseResult& answer) {
        const auto friendNumber = args.Get<std::uint32_t>(1);
        auto* outcome = new FriendOpResultImpl;
        outcome->friendNumber = friendNumber;
        outcome->message->assign(answer.resultmsg.c_str());
        postTypedWithObjects(ev::type_service, eventId, answer.resultcode,
                             reinterpret_cast<intptr_t>(outcome), outcome);
    });
}

// The requests whose answers change nothing here: completion alone.
template <class Result>
void completeOnly(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<Result> result) {
    RunResultCallback(site, reqid, std::move(result), [](const FiledArguments&, Result&) {});
}

}  // namespace

void FriendServiceHandler::OnGetFriends(std::uint32_t reqid, std::shared_ptr<FriendsResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"FriendServiceHandler::OnGetFriends"), reqid, std::move(result),
        [](const FiledArguments&, FriendsResult& answer) {
            QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG,
                    L"FriendServiceHandler::OnGetFriends code = %d, friend size[%d]", answer.resultcode,
                    static_cast<int>(answer.result.size()));
            if (answer.resultcode != kSuccess) {
                notify_event(ev::type_service, ev::EVT_GET_FRIENDS_FAILED, 0, 0, nullptr);
                return;
            }
            if (qel::glb::ibuddy_mgr* friends = friendManager()) friends->clear_buddy_list();
            // No group names come with the list, so the groups stay empty until they are asked for.
            if (qel::glb::ibuddy_group_mgr* groups = friendGroupManager()) groups->clear();
            int position = 0;
            for (const parlo::types::FriendInfo& card : answer.result) {
                QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG,
                        L"FriendServiceHandler::OnGetFriends [%d] friendNumber=%u, name=%ls, avatar[%ls], "
                        L"personalSignature length[%d]",
                        position++, card.friendNumber, card.nickName.c_str(), card.avatar.c_str(),
                        lengthOf(card.personalSignature));
                storeFriend(card.friendNumber, card);
            }
            notify_event(ev::type_service, ev::EVT_GET_FRIENDS_SUCCESS, 0, 0, nullptr);
        });
}

void FriendServiceHandler::OnGetFriendInfo(std::uint32_t reqid, std::shared_ptr<FriendInfoResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnGetFriendInfo"), reqid, std::move(result),
                      [](const FiledArguments& args, FriendInfoResult& answer) {
                          const auto friendNumber = args.Get<std::uint32_t>(0);
                          const auto failed = [friendNumber] {
                              QEL_LOG_INFO(L"FriendServiceHandler::OnGetFriendInfo(): failed, friend[%d]",
                                           static_cast<int>(friendNumber));
                          };
                          if (answer.resultcode != kSuccess) return failed();
                          QEL_LOG_INFO(L"FriendServiceHandler::OnGetFriendInfo(): success, friend[%d]",
                                       static_cast<int>(friendNumber));
                          // The number asked for names the friend, whatever the card says.
                          if (!storeFriend(friendNumber, answer.result)) return failed();
                          notify_event(ev::type_data, ev::EVT_CONTACT_INFO_CHANGED, friendNumber, 0, nullptr);
                          notify_event(ev::type_service, ev::EVT_GET_FRIEND_INFO_RESULT, friendNumber, 0,
                                       nullptr);
                      });
}

void FriendServiceHandler::OnApplyForFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnApplyForFriend"), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          if (answer.resultcode == kSuccess) {
                              notify_event(ev::type_service, ev::EVT_APPLY_FOR_FRIEND_SUCCESS, kSuccess, 0,
                                           nullptr);
                              return;
                          }
                          QEL_LOG_INFO(L"FriendServiceHandler::OnApplyForFriend(): failed, friend[%d]",
                                       static_cast<int>(args.Get<std::uint32_t>(0)));
                          postTypedWithObjects(ev::type_service, ev::EVT_APPLY_FOR_FRIEND_FAILED,
                                               answer.resultcode, 0, NewText(answer.resultmsg));
                      });
}

void FriendServiceHandler::OnAcceptUserApplyFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerApply(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnAcceptUserApplyFriend"), reqid, std::move(result),
                ev::EVT_ACCEPT_FRIEND_APPLY_RESULT);
}

void FriendServiceHandler::OnRefuseUserApplyFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerApply(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnRefuseUserApplyFriend"), reqid, std::move(result),
                ev::EVT_REFUSE_FRIEND_APPLY_RESULT);
}

void FriendServiceHandler::OnRemoveFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnRemoveFriend"), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          const auto friendNumber = args.Get<std::uint32_t>(0);
                          const std::int32_t code = answer.resultcode;
                          if (code != kSuccess)
                              QEL_LOG_INFO(L"FriendServiceHandler::OnRemoveFriend(): failed, friend[%d]",
                                           static_cast<int>(friendNumber));
                          if (code == kSuccess || code == kNotAFriend) {
                              removeFriendLocally(friendNumber);
                              notify_event(ev::type_data, ev::EVT_FRIEND_REMOVED, friendNumber, 0, nullptr);
                          }
                          if (code != kSuccess)
                              notify_event(ev::type_service, ev::EVT_REMOVE_FRIEND_RESULT, code, 0, nullptr);
                      });
}

void FriendServiceHandler::OnSearchFriend(std::uint32_t reqid, std::shared_ptr<SearchFriendResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnSearchFriend"), reqid, std::move(result),
                      [](const FiledArguments&, SearchFriendResult& answer) {
                          FriendOpResultImpl* found = nullptr;
                          if (!answer.result.empty()) {
                              const auto& first = answer.result.front();
                              found = new FriendOpResultImpl;
                              found->userNumber = first.userNumber;
                              found->nickName = first.nickName;
                              found->personalSignature = first.personalSignature;
                              found->sex = first.sex;
                              found->avatar = first.avatar;
                              found->extend = first.extend;
                          }
                          postTypedWithObjects(ev::type_service, ev::EVT_FIND_FRIEND_RESULT,
                                               answer.resultcode, reinterpret_cast<intptr_t>(found), found);
                      });
}

void FriendServiceHandler::OnEditFriendAlias(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    completeOnly(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnEditFriendAlias"), reqid, std::move(result));
}

void FriendServiceHandler::OnAddFriendGroup(std::uint32_t reqid,
                                            std::shared_ptr<AddFriendGroupResult> result) {
    completeOnly(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnAddFriendGroup"), reqid, std::move(result));
}

void FriendServiceHandler::OnEditFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    completeOnly(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnEditFriendGroup"), reqid, std::move(result));
}

void FriendServiceHandler::OnRemoveFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    completeOnly(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnRemoveFriendGroup"), reqid, std::move(result));
}

void FriendServiceHandler::OnSortFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    completeOnly(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnSortFriendGroup"), reqid, std::move(result));
}

void FriendServiceHandler::OnTransferFriendToGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    completeOnly(QEL_CALLBACK_SITE(L"FriendServiceHandler::OnTransferFriendToGroup"), reqid,
                 std::move(result));
}

}  // namespace qel::pub
