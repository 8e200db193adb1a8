#include "peers/loopback/group_change_notices.h"

#include <chrono>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <utility>

#include "json_text.h"

namespace loopback {

namespace {

std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

GroupChangeListener push_group_changes(LongConnectionService& service) {
    return [&service](const GroupChange& change) {
        const std::uint64_t sent = now_ms();
        const std::string json = change_notice_json(
            "group", change.event_code, sent,
            json_member("groupNumber", change.group) + "," + json_member("version", change.version) +
                (change.fields.empty() ? "" : "," + change.fields));
        const std::string msgId = "group-" + std::to_string(change.group) + "-" + std::to_string(change.version);
        for (const std::uint32_t user : change.receivers) {
            proto::SendMsgRequest message;
            *message.mutable_payload() = business_payload(kGroupChangeSession, user, msgId, json);
            service.push(proto::CID_SendMsg, message, {user, sent * 1000});
        }
    };
}

GroupChange member_removed(std::int32_t group, std::int32_t version, std::int32_t user,
                           std::vector<std::uint32_t> receivers) {
    return {group, version, "group_member_remove", json_member("userNumber", user), std::move(receivers)};
}

GroupChange group_dissolved(std::int32_t group, std::int32_t version, std::vector<std::uint32_t> receivers) {
    return {group, version, "group_dissolve", "", std::move(receivers)};
}

GroupChange card_changed(std::int32_t group, std::int32_t version, std::string fields,
                         std::vector<std::uint32_t> receivers) {
    return {group, version, "group_info_modify", std::move(fields), std::move(receivers)};
}

}  // namespace loopback
