#include <proto/parse.h>

#include "parlo_core/log.h"
#include "parlo_message_convert/message_utils.h"

// Readings of a stored rich-text body for the message database (full-text search, the image
// table, mentions) that never build the body's records.

namespace parlo::common {

std::list<uint32_t> MessageUtils::ParseAtFromList(const std::list<types::RichTextElement>& items) {
    std::list<uint32_t> users;
    for (const types::RichTextElement& element : items)
        if (element.type == types::RichTextElementType::At && element.at) users.push_back(element.at->userId);
    return users;
}

std::list<uint32_t> MessageUtils::ParseAtFromPB(const std::string& buffer) {
    std::list<uint32_t> users;
    proto::RichTextMessage body;
    if (!proto::ParseMessage(buffer, body)) {
        PARLO_LOGE << "MessageUtils::ParseAtFromJsonText Parse fail. content size=" << buffer.size();
        return users;
    }
    for (const proto::RichTextItem& item : body.items()) {
        if (item.type() != proto::RICH_ITEM_AT) continue;
        proto::AtMessage at;
        if (!proto::ParseMessage(item.content(), at)) {
            PARLO_LOGE << "MessageUtils::ParseAtFromJsonText() parse content fail. ";
            continue;
        }
        users.push_back(at.user_id());
    }
    return users;
}

namespace {

// One parse of `buffer` for its text and (when `images` is given) its image URLs, the log lines
// naming `reader`. Positions count every item, so they stay those of the displayed elements;
// they are 32-bit like the image table's, so a long body cannot fold two images onto one key.
void readBody(const std::string& buffer, const char* reader, std::string* text,
              std::unordered_map<uint32_t, std::string>* images) {
    proto::RichTextMessage body;
    if (!proto::ParseMessage(buffer, body)) {
        PARLO_LOGE << reader << " Parse fail. content size=" << buffer.size();
        return;
    }
    for (int position = 0; position < body.items_size(); ++position) {
        const proto::RichTextItem& item = body.items(position);
        if (item.type() == proto::RICH_ITEM_TEXT && text != nullptr) {
            proto::TextMessage piece;
            if (!proto::ParseMessage(item.content(), piece)) {
                PARLO_LOGE << reader << "() parse content fail. ";
                continue;
            }
            *text += piece.text();
        } else if (item.type() == proto::RICH_ITEM_IMAGE && images != nullptr) {
            proto::ImageMessage image;
            if (!proto::ParseMessage(item.content(), image)) {
                PARLO_LOGE << reader << "() parse content fail. ";
                continue;
            }
            if (image.url().empty()) PARLO_LOGW << reader << " img url is empty.";
            (*images)[static_cast<uint32_t>(position)] = image.url();
        }
    }
}

}  // namespace

std::unordered_map<uint32_t, std::string> MessageUtils::ParseImage(const std::string& buffer) {
    std::unordered_map<uint32_t, std::string> images;
    if (buffer.empty()) {
        PARLO_LOGE << "content is empty!!!";
        return images;
    }
    readBody(buffer, "MessageUtils::ParseImage", nullptr, &images);
    return images;
}

std::string MessageUtils::ParseToText(const std::string& buffer) {
    std::string text;
    readBody(buffer, "MessageUtils::ParseToText", &text, nullptr);
    return text;
}

MessageUtils::RichTextReading MessageUtils::ReadRichText(const std::string& buffer) {
    RichTextReading reading;
    if (buffer.empty()) {
        PARLO_LOGE << "content is empty!!!";
        return reading;
    }
    readBody(buffer, "MessageUtils::ReadRichText", &reading.text, &reading.images);
    return reading;
}

}  // namespace parlo::common
