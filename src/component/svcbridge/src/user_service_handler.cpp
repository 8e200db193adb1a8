#include "svcbridge/user_service_handler.h"

#include <parlo/utils.h>
#include <string>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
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

// Private texts go to the log by their length.
int lengthOf(const std::wstring& text) {
    return static_cast<int>(text.size());
}

// The friend-authorisation setting the global data keeps for the service's flag.
std::int32_t authFromFlag(parlo::types::AuthorizeFlag flag) {
    switch (static_cast<std::int32_t>(flag)) {
        case 0:
            return 1;
        case 2:
            return 2;
        default:
            return 0;
    }
}

// A failure whose only payload is the service's text: as lparam and as the first object, or,
// for an event that names a user, with the number as wparam and the text as the first object.
void postFailureText(std::int32_t type, std::int32_t eventId, intptr_t wparam, const std::wstring& message,
                     bool textAsLparam) {
    kx::istr* text = NewText(message);
    postTypedWithObjects(type, eventId, wparam, textAsLparam ? reinterpret_cast<intptr_t>(text) : 0, text);
}

// A text that travels as a raw wparam or lparam value: the payload's shared pointer owns it, so
// it goes with the payload once the last subscriber has read it.
std::shared_ptr<void> payloadOwned(kx::istr* text) {
    return std::shared_ptr<void>(text, [](void* held) { static_cast<kx::istr*>(held)->release(); });
}

// 24309 / 24310: the user number's text as wparam, owned by the payload like the mobile text of
// 24309 (lparam); the e-mail (24309) or the service's text (24310) is the first object.
void postBindingEvent(std::int32_t eventId, std::uint32_t userNumber, kx::istr* lparamText, intptr_t lparam,
                      kx::istr* firstObject) {
    kx::event_param param;
    kx::istr* numberText = NewText(std::to_wstring(userNumber));
    param.shared1 = payloadOwned(numberText);
    if (lparamText) {
        param.shared2 = payloadOwned(lparamText);
        lparam = reinterpret_cast<intptr_t>(lparamText);
    }
    if (!bridgeState().host) {
        firstObject->release();
        return;
    }
    param.obj1 = firstObject;
    notify_event(ev::type_service, eventId, reinterpret_cast<intptr_t>(numberText), lparam, &param);
}

// One binding record: stored unless its number is 0, then announced.
void answerBinding(const parlo::types::UserBindingInfo& binding) {
    if (binding.userNumber != 0) {
        if (auto record = userRecordFor(binding.userNumber)) {
            record->user_id = binding.userNumber;
            record->bind_mobile->assign(binding.mobile.c_str());
            record->email->assign(binding.email.c_str());
            if (qel::glb::iuser_lst_mgr* users = userListManager())
                users->put_user(binding.userNumber, record.get());
        }
    }
    postBindingEvent(ev::EVT_GET_USER_BINDING_INFO_SUCCESS, binding.userNumber, NewText(binding.mobile), 0,
                     NewText(binding.email));
}

void postBindingFailure(std::uint32_t userNumber, const BaseResult& answer) {
    postBindingEvent(ev::EVT_GET_USER_BINDING_INFO_FAILED, userNumber, nullptr, answer.resultcode,
                     NewText(answer.resultmsg));
}

// The own information mapping into a record of the user list.
void fillOwnCopy(qel::glb::iuser_info& record, const parlo::types::UserInfo& info) {
    record.user_id = info.userNumber;
    record.nickname->assign(info.nickName.c_str());
    record.signature->assign(info.personalSignature.c_str());
    record.face_url->assign(info.avatar.c_str());
    record.bind_mobile->assign(info.mobile.c_str());
    record.tel_fix_home->assign(info.homeTelephone.c_str());
    record.email->assign(info.email.c_str());
    record.birthday->assign(info.birthday.c_str());
    record.extra_text->assign(info.personalIntro.c_str());
    record.sex = static_cast<std::int32_t>(info.sex);
    record.auth = authFromFlag(info.authorizeFlag);
    record.update_srv = 1;
}

}  // namespace

void UserServiceHandler::OnGetUserInfo(std::uint32_t reqid, std::shared_ptr<UserInfoResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"UserServiceHandler::OnGetUserInfo"), reqid, std::move(result),
        [](const FiledArguments&, UserInfoResult& answer) {
            const std::uint32_t own = signedInUserNumber();
            if (answer.resultcode != kSuccess) {
                QEL_LOG_INFO(L"UserServiceHandler::OnGetUserInfo(): failed, user_id = %d",
                             static_cast<int>(own));
                return postFailureText(ev::type_service, ev::EVT_GET_MY_INFO_FAILED, 0, answer.resultmsg,
                                       true);
            }
            const parlo::types::UserInfo& info = answer.result;
            QEL_LOG_INFO(
                L"UserServiceHandler::OnGetUserInfo(): success, user_id = %d, avatar[%ls], mobile "
                L"length[%d], email length[%d]",
                static_cast<int>(info.userNumber), info.avatar.c_str(), lengthOf(info.mobile),
                lengthOf(info.email));
            if (info.userNumber != own) return;
            auto copy = userRecordFor(own);
            if (!copy) return;
            fillOwnCopy(*copy.get(), info);
            if (qel::glb::iuser_lst_mgr* users = userListManager()) users->put_user(own, copy.get());
            changeOwnRecord([&info](qel::glb::iuser_info& mine, qel::glb::iuser_mgr& manager) {
                mine.nickname->assign(info.nickName.c_str());
                mine.signature->assign(info.personalSignature.c_str());
                mine.face_url->assign(info.avatar.c_str());
                mine.tel_fix_home->assign(info.homeTelephone.c_str());
                mine.email->assign(info.email.c_str());
                mine.birthday->assign(info.birthday.c_str());
                mine.sex = static_cast<std::int32_t>(info.sex);
                mine.bind_mobile->assign(info.mobile.c_str());
                mine.extra_text->assign(info.personalIntro.c_str());
                mine.auth = authFromFlag(info.authorizeFlag);
                manager.own_info_loaded = 1;
            });
            notify_event(ev::type_data, ev::EVT_USER_INFO_CHANGED, 0, 0, nullptr);
            notify_event(ev::type_service, ev::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, 0, 0, nullptr);
        });
}

void UserServiceHandler::OnGetPublicInfo(std::uint32_t reqid, std::shared_ptr<PublicInfoResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"UserServiceHandler::OnGetPublicInfo"), reqid, std::move(result),
                      [](const FiledArguments& args, PublicInfoResult& answer) {
                          const auto userNumber = args.Get<std::uint32_t>(0);
                          if (answer.resultcode != kSuccess) {
                              QEL_LOG_INFO(L"UserServiceHandler::OnGetPublicInfo(): failed, user[%d]",
                                           static_cast<int>(userNumber));
                              return postFailureText(ev::type_data, ev::EVT_GET_PUBLIC_INFO_FAILED,
                                                     userNumber, answer.resultmsg, false);
                          }
                          const parlo::types::UserPublicInfo& info = answer.result;
                          QEL_LOG_INFO(
                              L"UserServiceHandler::OnGetPublicInfo(): success, user[%d], nickName[%ls], "
                              L"personalSignature length[%d], avatar[%ls]",
                              static_cast<int>(userNumber), info.nickName.c_str(),
                              lengthOf(info.personalSignature), info.avatar.c_str());
                          // The own record is refreshed by the own information alone.
                          if (userNumber == signedInUserNumber()) return;
                          auto copy = userRecordFor(userNumber);
                          if (!copy) return;
                          copy->user_id = userNumber;
                          copy->nickname->assign(info.nickName.c_str());
                          copy->signature->assign(info.personalSignature.c_str());
                          copy->sex = static_cast<std::int32_t>(info.sex);
                          copy->face_url->assign(info.avatar.c_str());
                          copy->info_update_time = parlo::utils::GetNowTimeMicroseconds();
                          copy->update_srv = 1;
                          if (qel::glb::iuser_lst_mgr* users = userListManager())
                              users->put_user(userNumber, copy.get());
                          notify_event(ev::type_data, ev::EVT_CONTACT_INFO_CHANGED, userNumber, 0, nullptr);
                      });
}

void UserServiceHandler::OnGetPublicInfos(std::uint32_t reqid, std::shared_ptr<PublicInfosResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"UserServiceHandler::OnGetPublicInfos"), reqid, std::move(result),
                      [](const FiledArguments&, PublicInfosResult&) {});
}

void UserServiceHandler::OnEditUserInfo(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"UserServiceHandler::OnEditUserInfo"), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          if (answer.resultcode != kSuccess)
                              return postFailureText(ev::type_service, ev::EVT_EDIT_USER_INFO_FAILED, 0,
                                                     answer.resultmsg, true);
                          const std::uint32_t own = signedInUserNumber();
                          auto copy = userRecordFor(own, false);
                          if (!copy) return;
                          copy->info_update_time = parlo::utils::GetNowTimeMicroseconds();
                          copy->nickname->assign(args.Get<std::wstring>(0).c_str());
                          copy->signature->assign(args.Get<std::wstring>(1).c_str());
                          copy->sex = static_cast<std::int32_t>(args.Get<parlo::types::Sex>(2));
                          copy->tel_fix_home->assign(args.Get<std::wstring>(3).c_str());
                          copy->birthday->assign(args.Get<std::wstring>(4).c_str());
                          copy->extra_text->assign(args.Get<std::wstring>(5).c_str());
                          if (qel::glb::iuser_lst_mgr* users = userListManager())
                              users->put_user(own, copy.get());
                          changeOwnRecord([&copy](qel::glb::iuser_info& mine, qel::glb::iuser_mgr&) {
                              mine.nickname->assign(copy->nickname->c_str());
                              mine.signature->assign(copy->signature->c_str());
                              mine.sex = copy->sex;
                              mine.tel_fix_home->assign(copy->tel_fix_home->c_str());
                              mine.email->assign(copy->email->c_str());
                              mine.birthday->assign(copy->birthday->c_str());
                              mine.extra_text->assign(copy->extra_text->c_str());
                          });
                          notify_event(ev::type_data, ev::EVT_USER_INFO_CHANGED, 0, 0, nullptr);
                          notify_event(ev::type_service, ev::EVT_EDIT_USER_INFO_SUCCESS, 0, 0, nullptr);
                      });
}

void UserServiceHandler::OnEditAvatar(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"UserServiceHandler::OnEditAvatar"), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          if (answer.resultcode != kSuccess) return;
                          const std::wstring avatar = args.Get<std::wstring>(0);
                          const std::uint32_t own = signedInUserNumber();
                          std::int32_t sex = 0;
                          changeOwnRecord([&avatar, &sex](qel::glb::iuser_info& mine, qel::glb::iuser_mgr&) {
                              mine.face_url->assign(avatar.c_str());
                              sex = mine.sex;
                          });
                          if (qel::glb::iuser_lst_mgr* users = userListManager()) {
                              users->lock();
                              kx::interface_lock guard(users);
                              if (qel::glb::iuser_info* cached = users->find_user(own, true, false))
                                  cached->face_url->assign(avatar.c_str());
                          }
                          const std::wstring numberText = std::to_wstring(own);
                          // The local picture of the new avatar, or the default one while the common
                          // data fetches it.
                          kx::istr* face = nullptr;
                          if (qel::glb::icommon_data_mgr* data = commonData())
                              data->get_user_face_path(numberText.c_str(), avatar.c_str(), sex, &face);
                          if (!face) face = NewText(std::wstring());
                          QEL_LOG_INFO(L"UserServiceHandler::OnEditAvatar(): user[%ls], url[%ls], face[%ls]",
                                       numberText.c_str(), avatar.c_str(), face->c_str());
                          postTypedWithObjects(ev::type_data, ev::EVT_MY_FACE_CHANGED, own,
                                               reinterpret_cast<std::intptr_t>(face), NewText(numberText),
                                               face);
                      });
}

void UserServiceHandler::OnGetUserBindingInfo(std::uint32_t reqid,
                                              std::shared_ptr<UserBindingInfoResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"UserServiceHandler::OnGetUserBindingInfo"), reqid,
                      std::move(result), [](const FiledArguments& args, UserBindingInfoResult& answer) {
                          const auto asked = args.Get<std::uint32_t>(0);
                          QEL_LOG_INFO(L"UserServiceHandler::OnGetUserBindingInfo(): code=%d, reqNumber[%d]",
                                       answer.resultcode, static_cast<int>(asked));
                          if (answer.resultcode != kSuccess) return postBindingFailure(asked, answer);
                          if (answer.result.userNumber == 0)
                              QEL_LOG_INFO(
                                  L"UserServiceHandler::OnGetUserBindingInfo(): reqNumber[%d], "
                                  L"resultNumber = 0",
                                  static_cast<int>(asked));
                          answerBinding(answer.result);
                      });
}

void UserServiceHandler::OnGetUserBindingInfos(std::uint32_t reqid,
                                               std::shared_ptr<UserBindingInfosResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"UserServiceHandler::OnGetUserBindingInfos"), reqid, std::move(result),
        [](const FiledArguments& args, UserBindingInfosResult& answer) {
            const auto asked = args.Get<std::list<std::uint32_t>>(0);
            if (answer.resultcode != kSuccess) {
                for (const std::uint32_t number : asked) postBindingFailure(number, answer);
                return;
            }
            for (const parlo::types::UserBindingInfo& binding : answer.result) {
                if (binding.userNumber == 0)
                    QEL_LOG_INFO(L"UserServiceHandler::OnGetUserBindingInfos():resultNumber = 0");
                answerBinding(binding);
            }
        });
}

}  // namespace qel::pub
