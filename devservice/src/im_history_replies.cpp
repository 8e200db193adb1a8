#include "peers/loopback/im_history_replies.h"

#include <algorithm>
#include <memory>
#include <proto/GetContextMsgRes.pb.h>
#include <proto/GetRoamingMsgResponse.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/GetSyncMsgResponse.pb.h>

namespace loopback {

LcHandler history_server(std::vector<proto::MessageListItem> history) {
    auto held = std::make_shared<const std::vector<proto::MessageListItem>>(std::move(history));
    return [held](const LcRequest& request) -> std::optional<std::string> {
        proto::GetSyncMsgRequest asked;
        if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
        const std::uint64_t begin = asked.begin_time();
        const std::uint64_t end = asked.end_time();
        const auto inside = [&](std::uint64_t time) {
            const std::uint64_t low = std::min(begin, end);
            const std::uint64_t high = std::max(begin, end);
            if (time < low || time > high) return false;
            if (time == begin && !asked.include_begin()) return false;
            return time != end || asked.include_end() || begin == end;
        };
        std::vector<proto::MessageListItem> span;
        for (const auto& item : *held)
            if (inside(item.msg_time())) span.push_back(item);
        std::sort(span.begin(), span.end(), [&](const auto& a, const auto& b) {
            return begin > end ? a.msg_time() > b.msg_time() : a.msg_time() < b.msg_time();
        });
        proto::GetSyncMsgResponse reply;
        reply.mutable_base_response()->set_code(200);
        for (std::size_t i = 0; i < span.size() && i < asked.max_count(); ++i) *reply.add_msgs() = span[i];
        reply.set_has_more(span.size() > asked.max_count());
        return reply.SerializeAsString();
    };
}

std::string roaming_reply(std::uint32_t code, const std::vector<proto::MessageListItem>& messages,
                          bool has_more) {
    proto::GetRoamingMsgResponse reply;
    reply.mutable_base_response()->set_code(code);
    for (const auto& item : messages) *reply.add_msgs() = item;
    reply.set_has_more(has_more);
    return reply.SerializeAsString();
}

std::string context_reply(std::uint32_t code, const std::vector<proto::MessageListItem>& messages,
                          const std::string& msg_id) {
    proto::GetContextResponse reply;
    reply.mutable_base_response()->set_code(code);
    for (const auto& item : messages) *reply.add_msgs() = item;
    reply.set_msg_id(msg_id);
    return reply.SerializeAsString();
}

std::string offline_files_reply(std::uint32_t code, const std::vector<proto::OfflineFile>& files,
                                bool has_more) {
    proto::OfflineFileListRes reply;
    reply.mutable_base_response()->set_code(code);
    reply.set_has_more(has_more);
    for (const auto& file : files) *reply.add_files() = file;
    return reply.SerializeAsString();
}

}  // namespace loopback
