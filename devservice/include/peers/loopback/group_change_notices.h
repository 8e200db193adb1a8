#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "peers/loopback/business_sessions.h"
#include "peers/loopback/group_store.h"
#include "peers/loopback/lc_service.h"

// The groups' change notices: what the group commands' changes tell the clients of a group's
// members on the long connection, as their change sync reads them (a business message of the
// groups' session, type 2000, whose JSON text is {"msgType":0,"bizTypeCode":"group",
// "eventCode":..,"syncType":0,"sendTime":<ms>,"data":{"groupNumber":..,"version":..,<fields>}}).
namespace loopback {

inline constexpr SessionRef kGroupChangeSession{30003, 3};

struct GroupChange {
    std::int32_t group = 0;
    std::int32_t version = 0;  // the group's version after the change
    std::string event_code;    // the notice's event: "group_member_remove", "group_info_modify" ...
    std::string fields;        // further members of "data", JSON text
    std::vector<std::uint32_t> receivers;
};

// Called with each change a group command made; unset, a change reaches nobody.
using GroupChangeListener = std::function<void(const GroupChange&)>;

// Pushes each change to every logged-in link of its receivers. `service` outlives the listener.
GroupChangeListener push_group_changes(LongConnectionService& service);

// The change notices' descriptions.
GroupChange member_removed(std::int32_t group, std::int32_t version, std::int32_t user,
                           std::vector<std::uint32_t> receivers);
GroupChange group_dissolved(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers);
// `fields`: the card's fields that changed, JSON members under the card's keys.
GroupChange card_changed(std::int32_t group, std::int32_t version, std::string fields,
                         std::vector<std::uint32_t> receivers);
GroupChange group_created(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers);
// The new member's row: number, name (empty when the row has none), alias and avatar when set, role.
GroupChange member_added(std::int32_t group, std::int32_t version, const group_rpc::GroupMember& row,
                         std::vector<std::uint32_t> receivers);
GroupChange member_identity_changed(std::int32_t group, std::int32_t version, std::int32_t user,
                                    std::int32_t identity, std::vector<std::uint32_t> receivers);
// The rows' bans: each row's number, `forbidTalk` and `expired` (0 when unset).
GroupChange members_forbid_changed(std::int32_t group, std::int32_t version,
                                   const std::vector<group_rpc::GroupMember>& rows,
                                   std::vector<std::uint32_t> receivers);
GroupChange all_forbid_talk_changed(std::int32_t group, std::int32_t version, std::int32_t forbid,
                                    std::vector<std::uint32_t> receivers);
GroupChange group_type_changed(std::int32_t group, std::int32_t version, std::int32_t type,
                               std::int32_t enterprise, std::vector<std::uint32_t> receivers);
GroupChange group_expanded(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers);
// A user's own reminder of the group, told to that user's clients.
GroupChange reminder_set_up(std::int32_t group, std::int32_t version, std::int32_t user, std::int32_t reminder);

}  // namespace loopback
