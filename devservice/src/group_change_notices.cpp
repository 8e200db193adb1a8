/*
 * Turns changes to a group into JSON notices and pushes them over the long connection. The
 * builders fill a GroupChange with the group, its version, an event name, extra JSON members and
 * the receivers. The listener that push_group_changes returns wraps such a change in a notice and
 * sends one message per receiver, so a change without receivers sends nothing.
 */
#include "peers/loopback/group_change_notices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <utility>

#include "json_text.h"

namespace loopback {

namespace {

// Wall-clock time, because the value leaves the process; a steady clock's epoch would mean nothing
// to a client.
std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

GroupChangeListener push_group_changes(LongConnectionService& service) {
    // One version may carry several notices (members invited together): each message keeps an id
    // of its own.
    auto sequence = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The listener keeps a reference to the service, which therefore has to outlive it. The
    // counter sits behind a shared_ptr so that copies of the listener go on counting together.
    return [&service, sequence](const GroupChange& change) {
        const std::uint64_t sent = now_ms();
        // change.fields is a run of JSON members without a leading comma. The comma is added here,
        // and just when members follow, or the notice would end in a stray one.
        const std::string json = change_notice_json(
            "group", change.event_code, sent,
            json_member("groupNumber", change.group) + "," + json_member("version", change.version) +
                (change.fields.empty() ? "" : "," + change.fields));
        // The first change, to group 5 at version 12, gets "group-5-12-1" and a second at the same
        // version "group-5-12-2". The id is made outside the loop, so the receivers of one change
        // share it.
        const std::string msgId = "group-" + std::to_string(change.group) + "-" + std::to_string(change.version) +
                                  "-" + std::to_string(++*sequence);
        for (const std::uint32_t user : change.receivers) {
            proto::SendMsgRequest message;
            *message.mutable_payload() = business_payload(kGroupChangeSession, user, msgId, json);
            // sent is in milliseconds, and the push gets the same moment in microseconds.
            service.push(proto::CID_SendMsg, message, {user, sent * 1000});
        }
    };
}

// The receivers have to be collected before the removal if the removed member is to hear of it.
GroupChange member_removed(std::int32_t group, std::int32_t version, std::int32_t user,
                           std::vector<std::uint32_t> receivers) {
    return {group, version, "group_member_remove", json_member("userNumber", user), std::move(receivers)};
}

GroupChange group_dissolved(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers) {
    return {group, version, "group_dissolve", "", std::move(receivers)};
}

// fields goes into the notice as it is, so it must already be valid JSON members, such as
// json_member builds.
GroupChange card_changed(std::int32_t group, std::int32_t version, std::string fields,
                         std::vector<std::uint32_t> receivers) {
    return {group, version, "group_info_modify", std::move(fields), std::move(receivers)};
}

GroupChange group_created(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers) {
    return {group, version, "group_create", "", std::move(receivers)};
}

GroupChange member_added(std::int32_t group, std::int32_t version, const group_rpc::GroupMember& row,
                         std::vector<std::uint32_t> receivers) {
    // nickName goes out even when the row has none set, while the alias and the avatar are left
    // out in that case.
    std::string fields = json_member("userNumber", row.userMember) + "," + json_member("nickName", row.nickName);
    if (row.__isset.memberAlias) fields += "," + json_member("memberAlias", row.memberAlias);
    if (row.__isset.avatar) fields += "," + json_member("avatar", row.avatar);
    // A negative identity, such as -1, is announced as 0.
    fields += "," + json_member("memberIdentity", std::max<std::int64_t>(row.memberIdentity, 0));
    return {group, version, "group_member_add", std::move(fields), std::move(receivers)};
}

GroupChange member_identity_changed(std::int32_t group, std::int32_t version, std::int32_t user,
                                    std::int32_t identity, std::vector<std::uint32_t> receivers) {
    return {group, version, "group_member_identity_change",
            json_member("userNumber", user) + "," + json_member("memberIdentity", identity), std::move(receivers)};
}

GroupChange members_forbid_changed(std::int32_t group, std::int32_t version,
                                   const std::vector<group_rpc::GroupMember>& rows,
                                   std::vector<std::uint32_t> receivers) {
    // Rows for users 7 and 9 make one notice with two objects in "members". No rows give
    // "members":[], which is still valid JSON.
    std::string items;
    for (const auto& row : rows)
        items += std::string(items.empty() ? "" : ",") + "{" + json_member("userNumber", row.userMember) + "," +
                 json_member("forbidTalk", row.forbidTalk) + "," +
                 json_member("expired", row.__isset.expired ? row.expired : 0) + "}";
    return {group, version, "group_member_forbid_change", "\"members\":[" + items + "]", std::move(receivers)};
}

// forbid is passed on as given: GroupCommands sends a duration from forbidTalkGroup and the bare
// flag from setForbidTalkGroup.
GroupChange all_forbid_talk_changed(std::int32_t group, std::int32_t version, std::int32_t forbid,
                                    std::vector<std::uint32_t> receivers) {
    return {group, version, "group_all_forbid_talk_change", json_member("allForbidTalk", forbid),
            std::move(receivers)};
}

GroupChange group_type_changed(std::int32_t group, std::int32_t version, std::int32_t type,
                               std::int32_t enterprise, std::vector<std::uint32_t> receivers) {
    return {group, version, "group_type_change",
            json_member("groupType", type) + "," + json_member("enterpriseId", enterprise), std::move(receivers)};
}

GroupChange group_expanded(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers) {
    return {group, version, "group_expansion", "", std::move(receivers)};
}

// The one builder that sets its receivers itself: the notice goes to the user whose reminder
// changed and to nobody else.
GroupChange reminder_set_up(std::int32_t group, std::int32_t version, std::int32_t user, std::int32_t reminder) {
    return {group, version, "group_setup_modify",
            json_member("userNumber", user) + "," + json_member("reminder", reminder),
            {static_cast<std::uint32_t>(user)}};
}

}  // namespace loopback
