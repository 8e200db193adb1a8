/*
 * Builds the protobuf body for each kind of SDK message content. Every overload checks for an
 * empty pointer first, then fills a new message field by field: wide strings are converted to
 * UTF-8, while numbers, parameters and extension bytes are handed over as they are. Rich text
 * packs each element through fillItem, and a forward converts each of its messages through
 * ForwardMsgFrom. The source record is only read, and the caller gets a body of its own.
 */
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "rich_text_items.h"

namespace parlo::common {
namespace {

// All the empty-pointer errors are logged under this one name, so the message text is what tells
// the kinds apart.
constexpr char convertorName[] = "parlo::common::TypeConvertor::From";

// An empty source still gives a usable body: the caller goes on with an empty message.
template <class Body>
std::shared_ptr<Body> emptyBodyForNullSource(const char* text) {
    // The body returned below has all fields at their defaults, so callers need no check for an
    // empty result.
    PARLO_LOG_AS(log::error, convertorName) << text;
    return std::make_shared<Body>();
}

// Fills one rich-text item from its element record. Type and content are set together or not at
// all, so an item never names a kind without having its bytes. The type of `piece` selects the
// toWire overload; `wireType` must name the same kind, because nothing here compares them.
template <class Piece>
void fillItem(proto::RichTextItem& item, proto::RichTextItemType wireType,
              const std::shared_ptr<Piece>& piece, const char* nullText) {
    if (!piece) {
        PARLO_LOG_AS(log::error, convertorName) << nullText;
        return;
    }
    item.set_type(wireType);
    // The content is a complete serialised message nested as bytes, so a reader has to look at the
    // type before it can parse them.
    item.set_content(detail::toWire(*piece).SerializeAsString());
}

// Protobuf 3.21 writes a float -0.0 although the wire form leaves a zero coordinate out.
float withoutNegativeZero(float value) {
    // -0.0f compares equal to 0.0f, so both come back as plain 0.0f. A value such as 12.5f is
    // returned unchanged, and so is a NaN, which equals nothing.
    return value == 0.0f ? 0.0f : value;
}

}  // namespace

// The body gets exactly one item per source element, in order. With a text, an image whose record
// is empty and a face, three items result: the middle one is blank and the face keeps position 2,
// counted from 0.
std::shared_ptr<proto::RichTextMessage> TypeConvertor::From(std::shared_ptr<types::MessageRichText> src) {
    if (!src)
        return emptyBodyForNullSource<proto::RichTextMessage>("SerializeRichTextMsg::convert src is null.");
    auto body = std::make_shared<proto::RichTextMessage>();
    body->set_ext_data(src->extData);
    for (const types::RichTextElement& element : src->items) {
        // The item is appended before the element is examined: a refused element leaves an
        // empty item (type 0, no content), which the receiver drops.
        proto::RichTextItem& item = *body->add_items();
        switch (element.type) {
            case types::RichTextElementType::Text:
                fillItem(item, proto::RICH_ITEM_TEXT, element.text,
                         "RichTextMessage convert it.text is null.");
                break;
            case types::RichTextElementType::Image:
                fillItem(item, proto::RICH_ITEM_IMAGE, element.image,
                         "RichTextMessage convert it.image is null.");
                break;
            case types::RichTextElementType::Face:
                fillItem(item, proto::RICH_ITEM_FACE, element.face,
                         "RichTextMessage convert it.face is null.");
                break;
            case types::RichTextElementType::At:
                fillItem(item, proto::RICH_ITEM_AT, element.at, "RichTextMessage convert it.at is null.");
                break;
            default:
                // The item appended above stays blank and the loop goes on, so one unknown element
                // does not cost the rest of the message.
                PARLO_LOGE << "RichTextMessage convert valueType is no support. type="
                           << static_cast<int32_t>(element.type);
                break;
        }
    }
    return body;
}

std::shared_ptr<proto::AudioOfflineMessage> TypeConvertor::From(
    std::shared_ptr<types::MessageAudioOffline> src) {
    if (!src)
        return emptyBodyForNullSource<proto::AudioOfflineMessage>(
            "SerializeAudioOfflineMsg::convert src is null.");
    auto body = std::make_shared<proto::AudioOfflineMessage>();
    body->set_audio_url(Utils::toUTF8(src->audioUrl));
    body->set_duration(src->duration);
    // Passed on without toUTF8, unlike the URL: only the wide strings need converting.
    body->set_audio_param(src->audioParam);
    body->set_ext_data(src->extData);
    return body;
}

std::shared_ptr<proto::VideoOfflineMessage> TypeConvertor::From(
    std::shared_ptr<types::MessageVideoOffline> src) {
    if (!src)
        return emptyBodyForNullSource<proto::VideoOfflineMessage>(
            "MessageVideoOffline::convert src is null.");
    auto body = std::make_shared<proto::VideoOfflineMessage>();
    body->set_video_url(Utils::toUTF8(src->videoUrl));
    body->set_image_url(Utils::toUTF8(src->imageUrl));
    body->set_duration(src->duration);
    body->set_video_param(src->videoParam);
    return body;
}

std::shared_ptr<proto::LocationMessage> TypeConvertor::From(std::shared_ptr<types::MessageLocation> src) {
    if (!src) return emptyBodyForNullSource<proto::LocationMessage>("MessageLocation::convert src is null.");
    auto body = std::make_shared<proto::LocationMessage>();
    body->set_address(Utils::toUTF8(src->address));
    body->set_title(Utils::toUTF8(src->title));
    // Without this, a point on the equator or the prime meridian could serialise to different
    // bytes depending on the sign of its zero.
    body->set_longitude(withoutNegativeZero(src->longitude));
    body->set_latitude(withoutNegativeZero(src->latitude));
    body->set_ext_data(src->extData);
    return body;
}

std::shared_ptr<proto::OfflineFileMessage> TypeConvertor::From(
    std::shared_ptr<types::MessageOfflineFile> src) {
    if (!src)
        return emptyBodyForNullSource<proto::OfflineFileMessage>(
            "SerializeOfflineFileMsg::convert src is null.");
    auto body = std::make_shared<proto::OfflineFileMessage>();
    body->set_file_id(Utils::toUTF8(src->fileId));
    body->set_file_url(Utils::toUTF8(src->fileUrl));
    body->set_file_name(Utils::toUTF8(src->fileName));
    body->set_file_size(src->fileSize);
    // The cast keeps the number and there is no mapping table, so the SDK's values and those of
    // proto::OfflineFileOp must stay equal; a change on one side changes the meaning on the other.
    body->set_offline_op(static_cast<proto::OfflineFileOp>(src->offlineOp));
    body->set_file_md5(Utils::toUTF8(src->fileMd5));
    body->set_ext_data(src->extData);
    return body;
}

std::shared_ptr<proto::LinkMessage> TypeConvertor::From(std::shared_ptr<types::MessageLink> src) {
    if (!src) return emptyBodyForNullSource<proto::LinkMessage>("SerializeLinkMsg::convert src is null.");
    auto body = std::make_shared<proto::LinkMessage>();
    body->set_link_type(src->linkType);
    body->set_title(Utils::toUTF8(src->title));
    body->set_text(Utils::toUTF8(src->text));
    body->set_image_url(Utils::toUTF8(src->imageUrl));
    body->set_link_url(Utils::toUTF8(src->linkUrl));
    body->set_from(Utils::toUTF8(src->from));
    body->set_ext_data(src->extData);
    return body;
}

// Entries keep the order of the source list, and an empty list gives a body with only the three
// info values and the extension data.
std::shared_ptr<proto::ForwardMessages> TypeConvertor::From(std::shared_ptr<types::MessageForwardMsgs> src) {
    if (!src)
        return emptyBodyForNullSource<proto::ForwardMessages>("SerializeForwardMsg::convert src is null.");
    auto body = std::make_shared<proto::ForwardMessages>();
    body->set_forward_info_1(src->forwardInfo1);
    body->set_forward_info_2(src->forwardInfo2);
    body->set_forward_info_3(src->forwardInfo3);
    // ForwardMsgFrom returns its entry by value, and in C++17 the right side of an assignment is
    // evaluated first, so the slot is appended only once the entry is complete.
    for (const types::MessageItem& message : src->messages) *body->add_items() = ForwardMsgFrom(message);
    body->set_ext_data(src->extData);
    return body;
}

std::shared_ptr<proto::RecallMessage> TypeConvertor::From(std::shared_ptr<types::MessageRecall> src) {
    if (!src) return emptyBodyForNullSource<proto::RecallMessage>("SerializeRecallMsg::convert src is null.");
    auto body = std::make_shared<proto::RecallMessage>();
    body->set_msg_time(src->msgTime);
    body->set_ext_data(src->extData);
    return body;
}

std::shared_ptr<proto::CustomMessage> TypeConvertor::From(std::shared_ptr<types::MessageCustom> src) {
    if (!src) return emptyBodyForNullSource<proto::CustomMessage>("SerializeCustomMsg::convert src is null.");
    auto body = std::make_shared<proto::CustomMessage>();
    body->set_custom_type(src->customType);
    // The custom payload is handed over as it is; nothing here looks into it or checks it against
    // customType.
    body->set_data(src->data);
    body->set_ext_data(src->extData);
    return body;
}

}  // namespace parlo::common
