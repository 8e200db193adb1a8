// The facade headers stand on their own and declare classes that hold nothing and can be copied
// and moved (the bridge builds against all eleven, whichever of them are defined yet).

#include <parlo/service/auth.h>
#include <parlo/service/authority.h>
#include <parlo/service/biz_notify.h>
#include <parlo/service/config.h>
#include <parlo/service/enterprise.h>
#include <parlo/service/friend.h>
#include <parlo/service/group.h>
#include <parlo/service/message.h>
#include <parlo/service/my_page.h>
#include <parlo/service/push_notification.h>
#include <parlo/service/search_engine.h>
#include <parlo/service/service_helper.h>
#include <parlo/service/session.h>
#include <parlo/service/status.h>
#include <parlo/service/user.h>
#include <type_traits>

namespace {

template <class... Facades>
constexpr bool allHoldNothing = (std::is_empty_v<Facades> && ...);

template <class... Facades>
constexpr bool allAssignable = (std::is_copy_assignable_v<Facades> && ...) &&
                               (std::is_move_assignable_v<Facades> && ...);

using namespace parlo::service;
static_assert(allHoldNothing<Auth, Authority, BizNotify, Config, Enterprise, Friend, Group, Message, MyPage,
                             PushNotification, SearchEngine>);
static_assert(allAssignable<Auth, Authority, BizNotify, Config, Enterprise, Friend, Group, Message, MyPage,
                            PushNotification, SearchEngine>);
static_assert(allHoldNothing<ServiceHelper, Session, Status, User>);
static_assert(allAssignable<ServiceHelper, Session, Status, User>);
static_assert(std::is_same_v<result::ResultCallback<result::BaseResult>,
                             void (*)(std::uint32_t, std::shared_ptr<result::BaseResult>)>);

}  // namespace
