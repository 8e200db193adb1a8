#include <proto/parse.h>

#include "forward_depth.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/serialize_message.h"
#include "rich_text_items.h"

namespace parlo::common {
namespace {

// A piece that does not parse still becomes an element, built from what the parse produced.
template <class Piece>
auto readPiece(const proto::RichTextItem& item) {
    Piece piece;
    if (!proto::ParseMessage(item.content(), piece)) {
        PARLO_LOG_AS(log::error, "parlo::common::SerializeRichTextMsg::serialize")
            << "SerializeRichTextMsg"
            << "::serialize() ParseFromString return false. type=" << item.type()
            << ", content size=" << item.content().size();
    }
    auto record = detail::fromWire(piece);
    return std::make_shared<decltype(record)>(std::move(record));
}

}  // namespace

std::shared_ptr<types::MessageContent> SerializeRichTextMsg::serialize() {
    auto record = std::make_shared<types::MessageRichText>();
    record->extData = body_->ext_data();
    for (const proto::RichTextItem& item : body_->items()) {
        types::RichTextElement element;
        element.type = MessageUtils::GetRichTextItemType(item.type());
        switch (item.type()) {
            case proto::RICH_ITEM_TEXT:
                element.text = readPiece<proto::TextMessage>(item);
                break;
            case proto::RICH_ITEM_IMAGE:
                element.image = readPiece<proto::ImageMessage>(item);
                break;
            case proto::RICH_ITEM_FACE:
                element.face = readPiece<proto::FaceMessage>(item);
                break;
            case proto::RICH_ITEM_AT:
                element.at = readPiece<proto::AtMessage>(item);
                break;
            default:
                PARLO_LOGE << "SerializeRichTextMsg::serialize unknow type. type=" << item.type();
                continue;
        }
        record->items.push_back(std::move(element));
    }
    return record;
}

std::shared_ptr<types::MessageContent> SerializeAudioOfflineMsg::serialize() {
    auto record = std::make_shared<types::MessageAudioOffline>();
    record->audioUrl = Utils::toUnicode(body_->audio_url());
    record->duration = body_->duration();
    record->audioParam = body_->audio_param();
    record->extData = body_->ext_data();
    return record;
}

std::shared_ptr<types::MessageContent> SerializeVideoOfflineMsg::serialize() {
    auto record = std::make_shared<types::MessageVideoOffline>();
    record->videoUrl = Utils::toUnicode(body_->video_url());
    record->imageUrl = Utils::toUnicode(body_->image_url());
    record->duration = body_->duration();
    record->videoParam = body_->video_param();
    return record;
}

std::shared_ptr<types::MessageContent> SerializeLocationMsg::serialize() {
    auto record = std::make_shared<types::MessageLocation>();
    record->address = Utils::toUnicode(body_->address());
    record->title = Utils::toUnicode(body_->title());
    record->longitude = body_->longitude();
    record->latitude = body_->latitude();
    record->extData = body_->ext_data();
    return record;
}

std::shared_ptr<types::MessageContent> SerializeOfflineFileMsg::serialize() {
    auto record = std::make_shared<types::MessageOfflineFile>();
    record->fileId = Utils::toUnicode(body_->file_id());
    record->fileUrl = Utils::toUnicode(body_->file_url());
    record->fileName = Utils::toUnicode(body_->file_name());
    record->fileSize = body_->file_size();
    record->offlineOp = body_->offline_op();
    record->fileMd5 = Utils::toUnicode(body_->file_md5());
    record->extData = body_->ext_data();
    return record;
}

std::shared_ptr<types::MessageContent> SerializeLinkMsg::serialize() {
    auto record = std::make_shared<types::MessageLink>();
    record->linkType = body_->link_type();
    record->title = Utils::toUnicode(body_->title());
    record->text = Utils::toUnicode(body_->text());
    record->imageUrl = Utils::toUnicode(body_->image_url());
    record->linkUrl = Utils::toUnicode(body_->link_url());
    record->from = Utils::toUnicode(body_->from());
    record->extData = body_->ext_data();
    return record;
}

std::shared_ptr<types::MessageContent> SerializeForwardMsg::serialize() {
    auto record = std::make_shared<types::MessageForwardMsgs>();
    record->forwardInfo1 = body_->forward_info_1();
    record->forwardInfo2 = body_->forward_info_2();
    record->forwardInfo3 = body_->forward_info_3();
    record->extData = body_->ext_data();
    if (depth_ >= maxForwardDepth) {
        if (body_->items_size() > 0) {
            PARLO_LOGE << "forwarded messages nested deeper than " << maxForwardDepth << " levels; "
                       << body_->items_size() << " inner messages dropped.";
        }
        return record;
    }
    for (const proto::ForwardMessageItem& item : body_->items())
        record->messages.push_back(detail::fromForwardItem(item, depth_ + 1));
    return record;
}

std::shared_ptr<types::MessageContent> SerializeRecallMsg::serialize() {
    auto record = std::make_shared<types::MessageRecall>();
    record->msgTime = body_->msg_time();
    record->extData = body_->ext_data();
    return record;
}

std::shared_ptr<types::MessageContent> SerializeCustomMsg::serialize() {
    auto record = std::make_shared<types::MessageCustom>();
    record->customType = body_->custom_type();
    record->data = body_->data();
    record->extData = body_->ext_data();
    return record;
}

}  // namespace parlo::common
