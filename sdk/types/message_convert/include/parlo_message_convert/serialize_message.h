#pragma once

#include <memory>
#include <parlo/types/message.h>
#include <proto/AudioOfflineMessage.pb.h>
#include <proto/CustomMessage.pb.h>
#include <proto/ForwardMessages.pb.h>
#include <proto/LinkMessage.pb.h>
#include <proto/LocationMessage.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <proto/RecallMessage.pb.h>
#include <proto/RichTextMessage.pb.h>
#include <proto/VideoOfflineMessage.pb.h>
#include <utility>

namespace parlo::common {

// Wire to SDK: a serialiser holds one parsed body and makes a new content record of its kind
// from it. Used once per body by MessageUtils::MessageParseFromProtobufBuffer.
class SerializeMessageBase {
public:
    virtual ~SerializeMessageBase() = default;
    // A new record, never empty.
    virtual std::shared_ptr<types::MessageContent> serialize() = 0;
};

// The body a serialiser reads, shared with whoever parsed it.
template <class Body>
class SerializeBody : public SerializeMessageBase {
public:
    explicit SerializeBody(std::shared_ptr<Body> body) : body_(std::move(body)) {}

protected:
    std::shared_ptr<Body> body_;
};

class SerializeRichTextMsg final : public SerializeBody<proto::RichTextMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

class SerializeAudioOfflineMsg final : public SerializeBody<proto::AudioOfflineMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

// The video body keeps no extension bytes in either direction.
class SerializeVideoOfflineMsg final : public SerializeBody<proto::VideoOfflineMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

class SerializeLocationMsg final : public SerializeBody<proto::LocationMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

class SerializeOfflineFileMsg final : public SerializeBody<proto::OfflineFileMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

class SerializeLinkMsg final : public SerializeBody<proto::LinkMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

// Each forwarded message's body is parsed again, so a forward inside a forward recurses. The
// depth (forward levels around this body) is counted, and a body at maxForwardDepth keeps its
// numbers and extension bytes but none of its messages: a peer's deeply nested body must not
// exhaust the stack.
class SerializeForwardMsg final : public SerializeBody<proto::ForwardMessages> {
public:
    static constexpr int maxForwardDepth = 32;

    explicit SerializeForwardMsg(std::shared_ptr<proto::ForwardMessages> body, int depth = 0)
        : SerializeBody(std::move(body)), depth_(depth) {}
    std::shared_ptr<types::MessageContent> serialize() override;

private:
    int depth_;
};

class SerializeRecallMsg final : public SerializeBody<proto::RecallMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

class SerializeCustomMsg final : public SerializeBody<proto::CustomMessage> {
public:
    using SerializeBody::SerializeBody;
    std::shared_ptr<types::MessageContent> serialize() override;
};

}  // namespace parlo::common
