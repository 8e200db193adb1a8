/*
 * Takes in the messages and recalls that clients send, stores them, pushes them to the parties'
 * other links and records which links acknowledged a push. A request goes through one router,
 * which stamps the sender and then, under a lock, either sends or recalls. Sending gives the
 * message a strictly rising time, logs it, pushes it and then applies the log to the database.
 * Acknowledgements come in separately through a record observer and end up in an object shared
 * with the caller of the install function. That function also installs the message reads, on the
 * same store and clock.
 */
#include "peers/loopback/message_service.h"

#include <algorithm>
#include <stdexcept>
#include <proto/MessageType.pb.h>
#include <proto/RecallMessage.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>

#include "message_reads.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/group_talk_status.h"
#include "peers/loopback/im_replies.h"
#include "peers/loopback/message_store.h"

namespace loopback {
namespace {

constexpr std::uint32_t kAccepted = 200;
constexpr std::uint32_t kUndecodable = 400;
constexpr std::uint32_t kNotAllowed = 403;
constexpr std::uint32_t kNotStored = 404;

std::uint64_t system_microseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// Echoes the message id and the first receiver so that the client can match the answer to its
// request. The time travels beside the body and is left empty for refusals. The size check matters
// because requests without a receiver are answered here too.
LcReply send_reply(std::uint32_t code, const proto::MsgPayload& payload,
                   std::optional<std::uint64_t> time = {}, const std::string& text = {}) {
    proto::SendMsgResponse reply;
    reply.mutable_base_response()->set_code(code);
    reply.mutable_base_response()->set_message(text);
    reply.set_msg_id(payload.msg_id());
    if (payload.to_size() > 0) *reply.mutable_session() = payload.to(0);
    return {reply.SerializeAsString(), time};
}

// Routes what clients send on command 32: messages, recalls and the acknowledgements of pushes.
class Router {
public:
    Router(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
           std::shared_ptr<GroupStore> groups, MessageServiceOptions options)
        : service_(service),
          store_(std::move(store)),
          groups_(std::move(groups)),
          options_(std::move(options)),
          acks_(std::make_shared<PushAcks>()) {
        // Runs in the constructor, so it is finished before the request handler is registered and
        // looks messages up by id.
        index_message_ids(*store_);
    }

    std::shared_ptr<const PushAcks> acks() const { return acks_; }

    std::optional<LcReply> operator()(const LcRequest& request) {
        proto::SendMsgRequest message;
        // From here on at least one receiver exists, which later uses of to(0) rely on.
        if (!proto::ParseMessage(request.message, message) || message.payload().to_size() == 0)
            return send_reply(kUndecodable, message.payload());
        proto::MsgPayload& payload = *message.mutable_payload();
        // Overwrites whatever sender the client wrote with the user of the request. The membership
        // check, the recall check and the stored bytes all build on this id.
        payload.mutable_from()->set_id(request.user_id);
        payload.mutable_from()->set_device_type(static_cast<proto::DeviceType>(request.device_type));
        payload.mutable_from()->set_session_type(kUserSession);
        // One at a time: the stored order is the order of the times given.
        std::lock_guard lock(mutex_);
        // Both paths run with the lock held, which also protects last_time_ and listed_. Neither
        // may take it again, since a std::mutex is not recursive.
        if (payload.msg_type() == proto::MSG_TYPE_RECALL) return recall(request, message);
        return send(request, message);
    }

    // The acknowledgement a client sends for a pushed message.
    void acknowledged(const LcRecord& record) {
        // Counts only responses received on the message command; the body is parsed last, once the
        // other conditions hold. The router's lock is not needed, as PushAcks has its own.
        proto::SendMsgResponse ack;
        if (record.direction == LcRecord::Direction::received && record.response &&
            record.command == proto::CID_SendMsg && record.read(ack))
            acks_->add(ack.msg_id(), record.link);
    }

private:
    std::optional<LcReply> send(const LcRequest& request, proto::SendMsgRequest& message) {
        proto::MsgPayload& payload = *message.mutable_payload();
        // A generated id uses up a time of its own: if next_time gives 1000, the id is "s1000" and
        // the message itself is stamped 1001 or later.
        if (payload.msg_id().empty()) payload.set_msg_id("s" + std::to_string(next_time()));
        // A repeated id is answered with the time first given and is neither stored nor pushed
        // again, so a client can resend after a lost answer. This comes before the group checks,
        // so the repeat is accepted even if the sender has since left the group.
        if (const auto stored = stored_message(*store_, payload.msg_id()))
            return send_reply(kAccepted, payload, stored->msg_time());
        std::uint32_t refusal = kAccepted;
        const auto parties = parties_of(payload, refusal);
        if (!parties) return send_reply(refusal, payload);
        const std::uint64_t time = next_time();
        // Logged first, so that a killed service still has what it pushed; the receivers get
        // it before the database does, the sender's answer comes once the database has it.
        // The stored message and the pushed one are the same bytes.
        const std::string bytes = message.SerializeAsString();
        auto rows = message_rows(*store_, message_list_item(time, bytes), payload, *parties, listed_);
        // The keys have to be read out before the rows are moved into the store. They join listed_
        // only after the write succeeded, so a failed write does not leave a conversation marked
        // as listed.
        std::vector<std::string> added = conversation_row_keys(rows);
        if (rows.empty() || !store_->put_logged(std::move(rows))) return send_reply(kUndecodable, payload);
        for (std::string& key : added) listed_.insert(std::move(key));
        push(request.link, *parties, bytes, time);
        try {
            store_->apply_logged();
        } catch (const std::runtime_error&) {
            // Still logged: the next use of the store applies it.
        }
        return send_reply(kAccepted, payload, time);
    }

    std::optional<LcReply> recall(const LcRequest& request, proto::SendMsgRequest& message) {
        proto::MsgPayload& payload = *message.mutable_payload();
        // A recall carries the id of the message it takes back, so the original is found under the
        // recall's own id.
        const auto stored = stored_message(*store_, payload.msg_id());
        const auto original = stored ? payload_of(*stored) : std::nullopt;
        if (!original) return send_reply(kNotStored, payload, std::nullopt, "no such message");
        if (original->from().id() != request.user_id || original->from().session_type() != kUserSession)
            return send_reply(kNotAllowed, payload, std::nullopt, "not the sender's message");
        const std::uint64_t now = next_time();
        // A difference equal to the limit still passes: with a limit count of 1000, a message from
        // 5000 can be recalled at 6000 but not at 6001.
        if (now - stored->msg_time() > static_cast<std::uint64_t>(options_.recall_limit.count()))
            return send_reply(kRecallTooLate, payload, std::nullopt, "too late to recall");
        // The receiver is taken from the stored original and not from the request, so the recall
        // goes to the conversation the message was in. The body carries the original time, by
        // which the message can be placed.
        proto::RecallMessage body;
        body.set_msg_time(stored->msg_time());
        payload.clear_to();
        *payload.add_to() = original->to(0);
        payload.set_content(body.SerializeAsString());
        // The envelope takes the recalled message's place: a later sync finds it there.
        replace_message(*store_, message_list_item(stored->msg_time(), payload));
        // The envelope is already stored at this point, so a refusal, say because the sender may
        // no longer talk in the group, only leaves out the push; the code is not reported.
        std::uint32_t refusal = kAccepted;
        if (const auto parties = parties_of(payload, refusal))
            push(request.link, *parties, message.SerializeAsString(), now);
        // Gives the time of the recall, while the stored envelope keeps the original time.
        return send_reply(kAccepted, payload, now);
    }

    // The sender first, then every receiver; nothing (with the refusal's code) for a group the
    // sender is no member of or may not talk in.
    std::optional<std::vector<std::uint32_t>> parties_of(const proto::MsgPayload& payload,
                                                         std::uint32_t& refusal) const {
        const std::uint32_t sender = payload.from().id();
        const auto& to = payload.to(0);
        // Outside groups there is nothing to look up: the parties are the sender and the first
        // receiver.
        if (to.session_type() != kGroupSession) return std::vector<std::uint32_t>{sender, to.id()};
        const auto group = static_cast<std::int32_t>(to.id());
        const auto members = groups_->members(group);
        const auto talk = talk_status(*groups_, group, static_cast<std::int32_t>(sender));
        // A group without a member list and a sender without a talk status get the same code; a
        // ban on talking has its own below.
        if (!members || !talk) {
            refusal = kNotAllowed;
            return std::nullopt;
        }
        if (talk->forbidTalk != 0) {
            refusal = kBannedFromTalk;
            return std::nullopt;
        }
        // The sender is put in front and skipped in the member rows, so the id appears once. The
        // casts are needed because the rows hold signed ids.
        std::vector<std::uint32_t> parties{sender};
        for (const auto& row : *members)
            if (static_cast<std::uint32_t>(row.userMember) != sender)
                parties.push_back(static_cast<std::uint32_t>(row.userMember));
        return parties;
    }

    // To every logged-in link of the parties but the one it came from.
    void push(std::uint64_t from_link, const std::vector<std::uint32_t>& parties, const std::string& message,
              std::uint64_t time) {
        service_.push_to_users(proto::CID_SendMsg, message, parties, from_link, time);
    }

    // Gives strictly rising times even if the clock stands still or steps back: after 1000, a
    // clock at 1000 gives 1001 and a clock at 990 then gives 1002. Call it only with mutex_ held.
    std::uint64_t next_time() {
        last_time_ = std::max(options_.clock(), last_time_ + 1);
        return last_time_;
    }

    LongConnectionService& service_;
    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<GroupStore> groups_;
    MessageServiceOptions options_;
    std::shared_ptr<PushAcks> acks_;
    std::mutex mutex_;
    std::uint64_t last_time_ = 0;
    // Keys of the conversation rows already logged through this router; message_rows gets it with
    // each new message.
    ListedConversations listed_;
};

}  // namespace

void PushAcks::add(const std::string& msg_id, std::uint64_t link) {
    std::lock_guard lock(mutex_);
    acks_[msg_id].insert(link);
}

std::vector<std::uint64_t> PushAcks::links_of(const std::string& msg_id) const {
    std::lock_guard lock(mutex_);
    const auto found = acks_.find(msg_id);
    // Uses find so that asking about an id nobody acknowledged adds no entry; the answer is then
    // empty. The links are copied while the lock is held, so the caller's list does not change
    // under later acknowledgements.
    if (found == acks_.end()) return {};
    return {found->second.begin(), found->second.end()};
}

std::shared_ptr<const PushAcks> install_message_service(LongConnectionService& service,
                                                        std::shared_ptr<ServiceStore> store,
                                                        std::shared_ptr<GroupStore> groups,
                                                        MessageServiceOptions options) {
    // Has to come before both uses below: the reads and the router then share one clock, and
    // removal marks can be compared with message times.
    if (!options.clock) options.clock = system_microseconds;
    // The store is copied here and moved away in the next step, so these two cannot change places.
    install_message_reads(service, store, options.clock);
    auto router = std::make_shared<Router>(service, std::move(store), std::move(groups), std::move(options));
    // The two lambdas share ownership of the router and keep it alive after this function returns.
    service.on_timed_request(proto::CID_SendMsg,
                             [router](const LcRequest& request) { return (*router)(request); });
    service.add_record_observer([router](const LcRecord& record) { router->acknowledged(record); });
    return router->acks();
}

}  // namespace loopback
