#pragma once

#include <rpc/AuthenticationService.h>
#include <rpc/AuthorityService.h>
#include <rpc/AuthorizationService.h>
#include <rpc/ConfigService.h>
#include <rpc/EnterService.h>
#include <rpc/FriendService.h>
#include <rpc/GroupService.h>
#include <rpc/MyPageService.h>
#include <rpc/NotificationService.h>
#include <rpc/UserService.h>
#include <rpc/shared_constants.h>
#include <string>

// Which generated processor serves each handler interface, under which multiplexed name.
namespace loopback {

template <class Interface>
struct RpcServiceOf;

#define LOOPBACK_RPC_SERVICE(NS, SERVICE, NAME)    \
    template <>                                    \
    struct RpcServiceOf<NS::SERVICE##If> {         \
        using Processor = NS::SERVICE##Processor;  \
        using Null = NS::SERVICE##Null;            \
        static std::string name() { return NAME; } \
    }

#define LOOPBACK_SHARED_NAME(CONSTANT) ::pro::ferlo::cross::shared::service::g_shared_constants.CONSTANT

LOOPBACK_RPC_SERVICE(::pro::ferlo::aas::cross::client::authentication::service, AuthenticationService,
                     LOOPBACK_SHARED_NAME(AUTHENTICATION_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::aas::cross::client::authority::service, AuthorityService,
                     LOOPBACK_SHARED_NAME(AUTHORITY_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::aas::cross::client::authorization::service, AuthorizationService,
                     LOOPBACK_SHARED_NAME(AUTHORIZATION_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::sys::cross::client::config::service, ConfigService,
                     "ZedorAveruvConfigService");
LOOPBACK_RPC_SERVICE(::pro::ferlo::nq::cross::client::notification::service, NotificationService,
                     LOOPBACK_SHARED_NAME(NOTIFICATION_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::operation::cross::server::basic::service, MyPageService,
                     LOOPBACK_SHARED_NAME(BASIC_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::vod::cross::client::group::service, GroupService,
                     LOOPBACK_SHARED_NAME(GROUP_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::vod::cross::client::user::service, UserService,
                     LOOPBACK_SHARED_NAME(USER_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::vod::cross::client::friends::service, FriendService,
                     LOOPBACK_SHARED_NAME(FRIEND_SERVICE_NAME));
LOOPBACK_RPC_SERVICE(::pro::ferlo::vod::cross::client::enter::service, EnterService,
                     LOOPBACK_SHARED_NAME(ENTER_SERVICE_NAME));

#undef LOOPBACK_SHARED_NAME
#undef LOOPBACK_RPC_SERVICE

}  // namespace loopback
