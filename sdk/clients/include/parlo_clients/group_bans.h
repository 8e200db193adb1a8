#pragma once

// Talk bans of a whole group or of one member, and the manager role. After a 200, once the
// callback has returned, the group's row (`all_forbit_talk`) or the member's row (`forbid_talk`,
// `member_identity`) takes the new value; a row not stored locally is never made.

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "parlo_clients/group_command_row.h"

namespace parlo::service::group {

// A member's ban duration as the 16-bit `forbid_talk` holds it: readers take the column as a
// signed 16-bit mute state, so a longer ban is kept as the longest that still reads as muted.
constexpr std::uint16_t mutedState(std::int32_t duration) {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(static_cast<std::uint32_t>(duration), 32767));
}

namespace rows {
PARLO_GROUP_METHOD(forbidTalkGroup);
PARLO_GROUP_METHOD(forbidTalkGroupUser);
PARLO_GROUP_METHOD(setForbidTalkGroup);
PARLO_GROUP_METHOD(setupManager);
PARLO_GROUP_METHOD(cancelManager);

struct ForbidTalkGroup : Group<forbidTalkGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "forbidTalkGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument<std::uint32_t>(&Args::duration, "duration")};
    static void handleDB(std::int32_t groupNumber, std::int32_t duration);
};

struct ForbidTalkGroupUser : Group<forbidTalkGroupUserMethod, rpc_shared::Result> {
    static constexpr const char* method = "forbidTalkGroupUser";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"),
                   argument<std::uint32_t>(&Args::duration, "duration")};
    static void handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber, std::int32_t duration);
};

// The ban value travels as the wire's i16 (65535 as -1) and is stored with that sign.
struct SetForbidTalkGroup : Group<setForbidTalkGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "setForbidTalkGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument<std::uint16_t>(&Args::forbidTalk, "forbidTalk")};
    static void handleDB(std::int32_t groupNumber, std::int16_t forbidTalk);
};

struct SetupManager : Group<setupManagerMethod, rpc_shared::Result> {
    static constexpr const char* method = "setupManager";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    static void handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber);
};

struct CancelManager : Group<cancelManagerMethod, rpc_shared::Result> {
    static constexpr const char* method = "cancelManager";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    static void handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber);
};
}  // namespace rows

class ForbidTalkGroup final : public ServiceRequest<rows::ForbidTalkGroup> {};
class ForbidTalkGroupUser final : public ServiceRequest<rows::ForbidTalkGroupUser> {};
class SetForbidTalkGroup final : public ServiceRequest<rows::SetForbidTalkGroup> {};
class SetupManager final : public ServiceRequest<rows::SetupManager> {};
class CancelManager final : public ServiceRequest<rows::CancelManager> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::ForbidTalkGroup>;
extern template class ServiceRequest<group::rows::ForbidTalkGroupUser>;
extern template class ServiceRequest<group::rows::SetForbidTalkGroup>;
extern template class ServiceRequest<group::rows::SetupManager>;
extern template class ServiceRequest<group::rows::CancelManager>;
}  // namespace parlo::service
