#pragma once

#include <cstdint>
#include <memory>
#include <parlo/types/message.h>
#include <parlo/types/presence.h>
#include <parlo/types/session.h>
#include <proto/AudioOfflineMessage.pb.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/CustomMessage.pb.h>
#include <proto/ForwardMessages.pb.h>
#include <proto/LinkMessage.pb.h>
#include <proto/LocationMessage.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/MsgPayload.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <proto/RecallMessage.pb.h>
#include <proto/RichTextMessage.pb.h>
#include <proto/VideoOfflineMessage.pb.h>

namespace parlo::common {

// Conversions between the SDK's records and values and the long connection's messages: bodies
// (SDK to wire; the serialisers do the other way), whole messages, enumerations and the
// presence word. Stateless; nothing throws and every result is usable.
class TypeConvertor {
public:
    TypeConvertor() = delete;

    // A new body of the kind's message, never empty. An empty pointer is logged and gives an
    // empty body. The video body carries no extension bytes.
    static std::shared_ptr<proto::RichTextMessage> From(std::shared_ptr<types::MessageRichText> src);
    static std::shared_ptr<proto::AudioOfflineMessage> From(std::shared_ptr<types::MessageAudioOffline> src);
    static std::shared_ptr<proto::VideoOfflineMessage> From(std::shared_ptr<types::MessageVideoOffline> src);
    static std::shared_ptr<proto::LocationMessage> From(std::shared_ptr<types::MessageLocation> src);
    static std::shared_ptr<proto::OfflineFileMessage> From(std::shared_ptr<types::MessageOfflineFile> src);
    static std::shared_ptr<proto::LinkMessage> From(std::shared_ptr<types::MessageLink> src);
    static std::shared_ptr<proto::ForwardMessages> From(std::shared_ptr<types::MessageForwardMsgs> src);
    static std::shared_ptr<proto::RecallMessage> From(std::shared_ptr<types::MessageRecall> src);
    static std::shared_ptr<proto::CustomMessage> From(std::shared_ptr<types::MessageCustom> src);

    // One entry of a merged forward and back. The entry has no place for the offline and sync
    // flags, the send code or the extension data.
    static proto::ForwardMessageItem ForwardMsgFrom(const types::MessageItem& message);
    static types::MessageItem From(const proto::ForwardMessageItem& item);

    // A received envelope; the caller sets msgTime from the packet or the list element.
    static types::MessageItem From(const proto::MsgPayload& payload, bool isSync);

    // Enumerations. Options and statuses outside their lists are logged and give 0; device and
    // message types pass through unchanged.
    static proto::ContactOption From(types::RecentSessionOption option);
    static types::RecentSessionOption From(proto::ContactOption option);
    static proto::DeviceStatus From(types::IMStatus status);
    static types::IMStatus From(proto::DeviceStatus status);
    static proto::DeviceType From(types::DeviceType type);
    static types::DeviceType From(proto::DeviceType type);
    static proto::MessageType From(types::MessageType type);
    static types::MessageType From(proto::MessageType type);

    // One user's presence word (a 4-bit state per device kind 1, 2 and 4) as the device and state
    // to show; "hidden" shows as offline for anyone but the signed-in user.
    static types::UserStatus From(uint32_t userId, uint32_t presenceWord);
};

}  // namespace parlo::common
