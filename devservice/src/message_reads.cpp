/*
 * Answers the long-connection commands that read a user's stored messages, and the one that
 * changes the marks on a session. Each handler decodes its request and looks the session up among
 * the asking user's own conversations. It then loads that conversation's messages by key and
 * builds a serialized reply; a request that does not decode gives an empty optional. Roaming goes
 * through the history sync, and the marks that upkeep saves decide what the session list later
 * shows as pinned, unread or hidden. Message lists are taken to run from oldest to newest, so the
 * back element counts as the latest.
 */
#include "message_reads.h"

#include <algorithm>
#include <limits>
#include <proto/ContactMaintain.pb.h>
#include <proto/GetContextMsgReq.pb.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/GetSyncMsgResponse.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <proto/OfflineFilesList.pb.h>
#include <proto/RichTextMessage.pb.h>
#include <proto/SearchMsgReq.pb.h>
#include <proto/SearchMsgRes.pb.h>
#include <proto/SessionListRequest.pb.h>
#include <proto/SessionListResponse.pb.h>

#include "peers/loopback/business_sessions.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/im_history_replies.h"
#include "peers/loopback/message_store.h"

namespace loopback {
namespace {

constexpr std::uint32_t kAccepted = 200;
// Stands for an open upper bound: search and the offline-file list put it in place of an end time
// of 0, and roaming uses it as the far future.
constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max();

// Scans the user's conversations and moves the first match out of the list. A session the user has
// no conversation for gives nothing, even if other users have messages under it.
std::optional<UserConversation> conversation_for(const ServiceStore& store, std::uint32_t user,
                                                 SessionRef session) {
    for (UserConversation& conversation : conversations_of(store, user))
        if (conversation.session == session) return std::move(conversation);
    return std::nullopt;
}

// The messages of the user's conversation with `session`; none when there is no such one.
std::vector<proto::MessageListItem> messages_with(const ServiceStore& store, std::uint32_t user,
                                                  SessionRef session) {
    // The key comes from the user's own conversation list and not from the request, so messages
    // are only reached through a conversation the user has.
    const auto conversation = conversation_for(store, user, session);
    return conversation ? messages_of(store, conversation->key) : std::vector<proto::MessageListItem>{};
}

// The text a search looks in: a rich text's text pieces, a business notice's own text.
std::string searchable_text(const proto::MsgPayload& payload) {
    // A business notice holds its text directly in the content, while a rich text holds a nested
    // message that has to be parsed first.
    if (payload.msg_type() == proto::MSG_TYPE_BIZ) return payload.content();
    std::string text;
    proto::RichTextMessage body;
    if (payload.msg_type() != proto::MSG_TYPE_RICH_TEXT || !proto::ParseMessage(payload.content(), body))
        return text;
    // Pieces are joined with no separator, so a keyword can match across them: "hel" followed by
    // "lo" is found by "hello". Items of other kinds, and text pieces that do not parse, add
    // nothing.
    for (const auto& item : body.items())
        if (proto::TextMessage piece;
            item.type() == proto::RICH_ITEM_TEXT && proto::ParseMessage(item.content(), piece))
            text += piece.text();
    return text;
}

// The newest first, at most `count`; `more` tells whether some were left out.
std::vector<proto::MessageListItem> newest(std::vector<proto::MessageListItem> found, std::uint32_t count,
                                           bool& more) {
    // The sort is stable, so messages with the same time keep the order in which they were
    // gathered.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.msg_time() > b.msg_time(); });
    // Has to be worked out before the cut. With 5 found and a count of 3, more becomes true and 3
    // stay; with a count of 0 nothing stays, and more is true if anything was found.
    more = found.size() > count;
    if (more) found.resize(count);
    return found;
}

std::optional<std::string> session_list(const ServiceStore& store, const LcRequest& request) {
    std::vector<ListedSession> sessions;
    std::vector<proto::FixStickInfo> sticks;
    for (const UserConversation& conversation : conversations_of(store, request.user_id)) {
        const auto messages = messages_of(store, conversation.key);
        const SessionMarks marks = session_marks(store, request.user_id, conversation.key);
        // Pins are gathered before the check for messages, so a pinned conversation without
        // messages still appears among the pins though it gets no session row.
        if (marks.stick != 0) {
            proto::FixStickInfo& stick = sticks.emplace_back();
            stick.set_session_id(conversation.session.id);
            stick.set_session_type(conversation.session.type);
            stick.set_stick_time(marks.stick);
        }
        if (messages.empty()) continue;
        // A removed session whose latest message is not newer than the removal is listed with an
        // empty message, no unread count and the removal time. With a removal at 100, a last
        // message at 100 stays hidden and one at 101 brings the normal row back.
        if (messages.back().msg_time() <= marks.hidden) {
            sessions.push_back({conversation.session, {}, 0, marks.hidden});
            continue;
        }
        // Read: what the user marked so, and everything up to the user's own last message.
        std::uint32_t unread = 0;
        // With read at 100, messages from the other side at 90, 110, 130 and 140 and an own one at
        // 120 count as follows: 90 is skipped, 110 gives 1, 120 resets to 0, and 130 and 140 end
        // at 2.
        for (const auto& item : messages) {
            const auto payload = payload_of(item);
            // An item whose payload cannot be read neither adds to the count nor resets it.
            if (!payload || item.msg_time() <= marks.read) continue;
            unread = payload->from().id() == request.user_id ? 0 : unread + 1;
        }
        sessions.push_back({conversation.session, messages.back(), unread});
    }
    proto::SessionListResponse reply;
    // The helper returns finished bytes, so they are parsed again to add the pins, which it is not
    // given.
    if (!proto::ParseMessage(session_list_reply(sessions), reply)) return std::nullopt;
    for (auto& stick : sticks) *reply.add_fix_sticks() = std::move(stick);
    return reply.SerializeAsString();
}

// Decodes the request only to learn the session. The handler that does the paging is built for
// this one call from the conversation's messages and gets the request unchanged; with no such
// conversation it works on an empty list.
std::optional<std::string> history(const ServiceStore& store, const LcRequest& request) {
    proto::GetSyncMsgRequest asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    return history_server(messages_with(store, request.user_id, {asked.session_id(), asked.session_type()}))(
        request);
}

// Older: before the time (the newest when 0), nearest first; newer: after it, nearest first.
std::optional<std::string> roaming(const ServiceStore& store, const LcRequest& request) {
    proto::GetRoamingMsgRequest asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    // Roaming is expressed as a sync request so that history does the selection; only the form of
    // the reply differs.
    proto::GetSyncMsgRequest span;
    span.set_session_id(asked.session_id());
    span.set_session_type(asked.session_type());
    span.set_max_count(asked.count());
    const bool older = asked.direction() == proto::RoamingDirection_Older;
    // The span runs from begin towards end, so an older read has begin above end. Older from 500
    // becomes 500 down to 0, older from 0 starts at the maximum, and newer from 500 runs from 500
    // up to the maximum.
    span.set_begin_time(older && asked.timestamp() == 0 ? kNoEnd : asked.timestamp());
    span.set_end_time(older ? 0 : kNoEnd);
    span.set_include_end(true);
    // The copy keeps the user id, which history needs to find the conversation; only the body is
    // swapped.
    LcRequest as_sync = request;
    as_sync.message = span.SerializeAsString();
    proto::GetSyncMsgResponse found;
    const auto answered = history(store, as_sync);
    if (!answered || !proto::ParseMessage(*answered, found)) return std::nullopt;
    return roaming_reply(kAccepted, {found.msgs().begin(), found.msgs().end()}, found.has_more());
}

// Up to `count` messages on each side of the named one, in time order.
std::optional<std::string> context(const ServiceStore& store, const LcRequest& request) {
    proto::GetContextRequest asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    const auto messages = messages_with(store, request.user_id, {asked.session_id(), asked.session_type()});
    // Ids are compared inside the decoded payload, so an item that does not decode cannot be the
    // named one, though it may still be returned as a neighbour.
    const auto named = std::find_if(messages.begin(), messages.end(), [&](const auto& item) {
        const auto payload = payload_of(item);
        return payload && payload->msg_id() == asked.msg_id();
    });
    if (named == messages.end()) return context_reply(404, {}, asked.msg_id());
    // Both sides are cut to what exists, which keeps the iterators inside the list. With 10
    // messages, the named one at index 2 and a count of 5, before is 2 and after is min(7, 5) = 5,
    // so indexes 0 to 7 are returned. The + 1 in the range takes in the named message itself.
    const auto before = std::min<std::ptrdiff_t>(named - messages.begin(), asked.count());
    const auto after = std::min<std::ptrdiff_t>(messages.end() - named - 1, asked.count());
    return context_reply(kAccepted, {named - before, named + after + 1}, asked.msg_id());
}

// Substrings of the text, in one conversation or (session 0) in all of the user's.
std::optional<std::string> search(const ServiceStore& store, const LcRequest& request) {
    proto::SearchMsgRequest asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    // A begin time of 0 needs no such treatment, as every unsigned time is at or above it.
    const std::uint64_t end = asked.end_time() == 0 ? kNoEnd : asked.end_time();
    std::vector<proto::MessageListItem> found;
    for (const UserConversation& conversation : conversations_of(store, request.user_id)) {
        if (asked.session_id() != 0 &&
            conversation.session != SessionRef{asked.session_id(), asked.session_type()})
            continue;
        for (auto& item : messages_of(store, conversation.key)) {
            const auto payload = payload_of(item);
            // Both time bounds are inclusive. An empty keyword is ruled out explicitly because
            // find would report it at position 0 of every text. The match is byte for byte, so
            // case matters.
            if (payload && item.msg_time() >= asked.begin_time() && item.msg_time() <= end &&
                !asked.keyword().empty() &&
                searchable_text(*payload).find(asked.keyword()) != std::string::npos)
                found.push_back(std::move(item));
        }
    }
    proto::SearchMsgResponse reply;
    reply.mutable_base_response()->set_code(kAccepted);
    bool more = false;
    // The count applies to the hits of all searched conversations together, which is why they are
    // gathered first and cut only here.
    for (auto& item : newest(std::move(found), asked.count(), more)) *reply.add_msgs() = std::move(item);
    reply.set_has_more(more);
    return reply.SerializeAsString();
}

// The offline files sent in the user's one-to-one chats (list types 1-4) or groups (5-8), with
// the one named by `mate_id` when it is not 0; newest first.
std::optional<std::string> offline_files(const ServiceStore& store, const LcRequest& request) {
    proto::OfflineFileListReq asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    const std::uint32_t session_type =
        asked.type() >= proto::OfflineFileListType_Group ? kGroupSession : kUserSession;
    const std::uint64_t end = asked.end_time() == 0 ? kNoEnd : asked.end_time();
    // The flag governs both ends at once: for 100 to 200, times 100 and 200 are inside with it and
    // outside without it.
    const auto inside = [&](std::uint64_t time) {
        return asked.include_time() ? time >= asked.begin_time() && time <= end
                                    : time > asked.begin_time() && time < end;
    };
    std::vector<proto::OfflineFile> files;
    for (const UserConversation& conversation : conversations_of(store, request.user_id)) {
        if (conversation.session.type != session_type ||
            (asked.mate_id() != 0 && conversation.session.id != asked.mate_id()))
            continue;
        for (const auto& item : messages_of(store, conversation.key)) {
            const auto payload = payload_of(item);
            proto::OfflineFileMessage body;
            // The cheaper checks on type and time come first, so only offline-file messages within
            // the span have their content parsed.
            if (!payload || payload->msg_type() != proto::MSG_TYPE_OFFLINE_FILE || !inside(item.msg_time()) ||
                !proto::ParseMessage(payload->content(), body))
                continue;
            proto::OfflineFile& file = files.emplace_back();
            file.set_sender_id(payload->from().id());
            file.set_session_id(conversation.session.id);
            file.set_file_time(item.msg_time());
            file.set_filename(body.file_name());
            file.set_filepath(body.file_url());
            file.set_filesize(static_cast<std::uint32_t>(body.file_size()));
            file.set_mid(payload->msg_id());
            file.set_md5(body.file_md5());
        }
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.file_time() > b.file_time(); });
    // Compared before the cut, since afterwards the size could no longer show that files were left
    // out.
    const bool more = files.size() > asked.count();
    if (more) files.resize(asked.count());
    proto::OfflineFileListRes reply;
    // Parsed again only to put the asked list type into the reply, which the helper is not passed.
    if (!proto::ParseMessage(offline_files_reply(kAccepted, files, more), reply)) return std::nullopt;
    reply.set_type(asked.type());
    return reply.SerializeAsString();
}

// Pins, read positions and removals; the user's other links hear of it as a push of the same
// command.
std::optional<std::string> upkeep(LongConnectionService& service, ServiceStore& store,
                                  const std::function<std::uint64_t()>& clock, const LcRequest& request) {
    proto::ContactMaintain asked;
    if (!proto::ParseMessage(request.message, asked)) return std::nullopt;
    const auto conversation =
        conversation_for(store, request.user_id, {asked.session_id(), asked.session_type()});
    if (!conversation) return base_response_message(404, "no such session");
    const auto messages = messages_of(store, conversation->key);
    // Stays 0 for a conversation without messages; the options below have to cope with that.
    const std::uint64_t last = messages.empty() ? 0 : messages.back().msg_time();
    // The whole set of marks is loaded, changed in part and written back, so pinning a session
    // leaves its read and removal marks as they were.
    SessionMarks marks = session_marks(store, request.user_id, conversation->key);
    switch (asked.option()) {
        case proto::ContactOption_FixStick:
            // At least 1, because a stick of 0 means not pinned: a conversation without messages
            // would otherwise not show as pinned in the session list.
            marks.stick = std::max<std::uint64_t>(last, 1);
            break;
        case proto::ContactOption_UndoFixStick:
            marks.stick = 0;
            break;
        case proto::ContactOption_ClearBadge:
            marks.read = last;
            break;
        // The later of the two times is needed because stored times can run ahead of the clock.
        // With the last message at 1002 and the clock at 1000, the mark becomes 1002 and still
        // covers that message.
        case proto::ContactOption_RemoveContact:
            // Removed now: what came before stays out of the list, a later message brings it back.
            marks.hidden = std::max(last, clock());
            // When a later message brings the session back, only messages after this point count
            // as unread.
            marks.read = last;
            break;
        // Returns before the marks are saved, so an unknown option changes nothing and is not
        // pushed.
        default:
            return base_response_message(400, "unknown option");
    }
    set_session_marks(store, request.user_id, conversation->key, marks);
    // Runs after the save, so a link that reads the session list on hearing of the change finds
    // the new marks. The asking link is left out, as it gets the reply.
    for (const LcLogin& login : service.logins())
        if (login.user_id == request.user_id && login.link != request.link)
            service.push_to_link(login.link, proto::CID_ContactMaintain, asked);
    return base_response_message(kAccepted);
}

}  // namespace

void install_message_reads(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
                           std::function<std::uint64_t()> clock) {
    // Turns a plain read function into a request handler. Each handler holds its own share of the
    // store, so the store lives as long as any of them.
    const auto from_store =
        [store](std::optional<std::string> (*read)(const ServiceStore&, const LcRequest&)) {
            return [store, read](const LcRequest& request) { return read(*store, request); };
        };
    service.on_request(proto::CID_SessionList, from_store(session_list));
    service.on_request(proto::CID_GetSyncMsg, from_store(history));
    service.on_request(proto::CID_GetRoamingMsg, from_store(roaming));
    service.on_request(proto::CID_GetContextMsg, from_store(context));
    service.on_request(proto::CID_SearchMsg, from_store(search));
    service.on_request(proto::CID_OfflineFileList, from_store(offline_files));
    // Registered apart from the reads because it writes to the store and needs the clock and the
    // service. The service is held by reference and has to outlive the handler.
    service.on_request(proto::CID_ContactMaintain, [&service, store, clock](const LcRequest& request) {
        return upkeep(service, *store, clock, request);
    });
}

}  // namespace loopback
