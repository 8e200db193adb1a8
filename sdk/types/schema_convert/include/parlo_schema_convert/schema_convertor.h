#pragma once

#include <cstdint>
#include <list>
#include <parlo/types/config.h>
#include <parlo/types/contact_enums.h>
#include <parlo/types/device.h>
#include <parlo/types/enterprise.h>
#include <parlo/types/group.h>
#include <parlo/types/my_page.h>
#include <parlo/types/notice.h>
#include <parlo/types/presence.h>
#include <parlo/types/user.h>
#include <rpc/authentication_types.h>
#include <rpc/config_types.h>
#include <rpc/enterprise_types.h>
#include <rpc/friend_types.h>
#include <rpc/group_types.h>
#include <rpc/mypage_types.h>
#include <rpc/notification_types.h>
#include <rpc/shared_types.h>
#include <rpc/user_types.h>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace parlo::common {

namespace rpc {
namespace shared = ::pro::ferlo::cross::shared::service;
namespace authentication = ::pro::ferlo::aas::cross::client::authentication::service;
namespace config = ::pro::ferlo::sys::cross::client::config::service;
namespace notification = ::pro::ferlo::nq::cross::client::notification::service;
namespace mypage = ::pro::ferlo::operation::cross::server::basic::service;
namespace enter = ::pro::ferlo::vod::cross::client::enter::service;
namespace group = ::pro::ferlo::vod::cross::client::group::service;
namespace user = ::pro::ferlo::vod::cross::client::user::service;
namespace friends = ::pro::ferlo::vod::cross::client::friends::service;
}  // namespace rpc

// The SDK records and the RPC structs they mirror, field for field.
#define PARLO_SCHEMA_RECORD_PAIRS(PAIR)                                        \
    PAIR(types::BizGroup, rpc::notification::BizGroup)                         \
    PAIR(types::BizTemplate, rpc::notification::BizTemplate)                   \
    PAIR(types::BizType, rpc::notification::BizType)                           \
    PAIR(types::ConfigInfo, rpc::config::ConfigInfo)                           \
    PAIR(types::DeptMemberInfo, rpc::enter::DeptMemberInfo)                    \
    PAIR(types::DeviceInfo, rpc::authentication::DeviceInfo)                   \
    PAIR(types::EnterConfigInfo, rpc::config::EnterConfigInfo)                 \
    PAIR(types::EnterInfo, rpc::enter::EnterInfo)                              \
    PAIR(types::EnterMutualInfo, rpc::enter::EnterMutualInfo)                  \
    PAIR(types::EnterPublicInfo, rpc::enter::EnterPublicInfo)                  \
    PAIR(types::EnterUserInfo, rpc::enter::EnterUserInfo)                      \
    PAIR(types::EventTemplate, rpc::notification::EventTemplate)               \
    PAIR(types::FriendGroup, rpc::friends::FriendGroup)                        \
    PAIR(types::FriendInfo, rpc::friends::FriendInfo)                          \
    PAIR(types::GroupInfo, rpc::group::GroupInfo)                              \
    PAIR(types::GroupMember, rpc::group::GroupMember)                          \
    PAIR(types::GroupNoticeActionSet, rpc::notification::GroupNoticeActionSet) \
    PAIR(types::GroupPublicInfo, rpc::group::GroupPublicInfo)                  \
    PAIR(types::GroupTalkStatus, rpc::group::GroupTalkStatus)                  \
    PAIR(types::IndustryDept, rpc::config::IndustryDept)                       \
    PAIR(types::IndustryDuty, rpc::config::IndustryDuty)                       \
    PAIR(types::IndustryInfo, rpc::config::IndustryInfo)                       \
    PAIR(types::MyApp, rpc::mypage::MyApp)                                     \
    PAIR(types::MyGroupApp, rpc::mypage::MyGroupApp)                           \
    PAIR(types::UserBindingInfo, rpc::user::UserBindingInfo)                   \
    PAIR(types::UserEditInfo, rpc::user::UserEditInfo)                         \
    PAIR(types::UserInfo, rpc::user::UserInfo)                                 \
    PAIR(types::UserPrivacy, rpc::authentication::UserPrivacy)                 \
    PAIR(types::UserPublicInfo, rpc::user::UserPublicInfo)                     \
    PAIR(types::VersionInfo, rpc::config::VersionInfo)

// The SDK enumerations that mirror an RPC enumeration number for number.
#define PARLO_SCHEMA_ENUM_PAIRS(PAIR)                                                    \
    PAIR(types::AuthorizeFlag, rpc::shared::AuthorizeFlag::type)                         \
    PAIR(types::BuddyIdentity, rpc::shared::BuddyIdentity::type)                         \
    PAIR(types::EnterOpenInformation, rpc::shared::EnterOpenInformation::type)           \
    PAIR(types::EnterOpenInvitation, rpc::shared::EnterOpenInvitation::type)             \
    PAIR(types::EnterState, rpc::shared::EnterState::type)                               \
    PAIR(types::FriendState, rpc::shared::FriendState::type)                             \
    PAIR(types::FriendType, rpc::shared::FriendType::type)                               \
    PAIR(types::GroupAllForbidTalk, rpc::shared::GroupAllForbidTalk::type)               \
    PAIR(types::GroupAttribute, rpc::shared::GroupAttribute::type)                       \
    PAIR(types::GroupIdentityVerification, rpc::shared::GroupIdentityVerification::type) \
    PAIR(types::GroupMemberIdentity, rpc::shared::GroupMemberIdentity::type)             \
    PAIR(types::GroupMemberInvitationFlag, rpc::shared::GroupMemberInvitationFlag::type) \
    PAIR(types::GroupNotifyState, rpc::shared::GroupNotifyState::type)                   \
    PAIR(types::GroupOpenInvitation, rpc::shared::GroupOpenInvitation::type)             \
    PAIR(types::GroupShowRecord, rpc::shared::GroupShowRecord::type)                     \
    PAIR(types::GroupState, rpc::shared::GroupState::type)                               \
    PAIR(types::GroupType, rpc::shared::GroupType::type)                                 \
    PAIR(types::Privacy, rpc::shared::Privacy::type)                                     \
    PAIR(types::RefuseStranger, rpc::shared::RefuseStranger::type)                       \
    PAIR(types::Reminder, rpc::shared::Reminder::type)                                   \
    PAIR(types::ReminderStrategy, rpc::shared::ReminderStrategy::type)                   \
    PAIR(types::Sex, rpc::shared::Sex::type)                                             \
    PAIR(types::UserOpenInformation, rpc::shared::UserOpenInformation::type)             \
    PAIR(types::UserOpenInvitation, rpc::shared::UserOpenInvitation::type)               \
    PAIR(types::UserState, rpc::shared::UserState::type)

namespace schema {

// SdkOf<Rpc>::type and RpcOf<Sdk>::type name the other side of a pair; empty for other types,
// so the converters below take part in overloading only for the pairs.
template <class T>
struct SdkOf {};
template <class T>
struct RpcOf {};

#define PARLO_SCHEMA_PAIR_TRAITS(Sdk, Rpc) \
    template <>                            \
    struct SdkOf<Rpc> {                    \
        using type = Sdk;                  \
    };                                     \
    template <>                            \
    struct RpcOf<Sdk> {                    \
        using type = Rpc;                  \
    };
PARLO_SCHEMA_RECORD_PAIRS(PARLO_SCHEMA_PAIR_TRAITS)
PARLO_SCHEMA_ENUM_PAIRS(PARLO_SCHEMA_PAIR_TRAITS)
#undef PARLO_SCHEMA_PAIR_TRAITS

}  // namespace schema

// Between the RPC structs and the SDK records: From reads an RPC struct (its presence flags are
// not consulted: an absent field gives the struct's default), To writes one through its setters,
// so every optional field of the result is marked present. Text converts between UTF-8 and wide,
// 32- and 16-bit numbers keep their bits, enumerations keep their numbers, lists their order.
class SchemaConvertor {
public:
    SchemaConvertor() = delete;

    // A record or an enumeration value of a pair.
    template <class Rpc>
    static typename schema::SdkOf<Rpc>::type From(const Rpc& value);
    template <class Sdk>
    static typename schema::RpcOf<Sdk>::type To(const Sdk& value);

    template <class Rpc>
    requires std::is_class_v<Rpc>
    static std::list<typename schema::SdkOf<Rpc>::type> From(const std::vector<Rpc>& records);
    template <class Sdk>
    requires std::is_class_v<Sdk>
    static std::vector<typename schema::RpcOf<Sdk>::type> To(const std::list<Sdk>& records);

    // Id lists: values copied as they are, in input order; the set forms sort and drop repeats.
    static std::list<uint32_t> From(const std::vector<int32_t>& ids);
    static std::list<uint32_t> From(const std::set<int32_t>& ids);
    static std::list<std::wstring> From(const std::set<std::string>& texts);
    static std::vector<int32_t> To(const std::list<uint32_t>& ids);
    // The set form of To for ids (a return type alone cannot tell the two apart).
    static std::set<int32_t> ToSet(const std::list<uint32_t>& ids);
    static std::set<std::string> To(const std::list<std::wstring>& texts);
};

// Device kinds: the service's -1, 1, 3, 4 and the SDK's 0, 1, 2, 4 map to each other. Any other
// value is logged at the fatal level ("无法识别的设备类型: " and the value) and gives Unknown,
// or DEVICE_TYPE_NULL towards the service.
types::DeviceType from(const rpc::shared::DeviceType::type& type);
rpc::shared::DeviceType::type from(const types::DeviceType& type);

}  // namespace parlo::common
