#include "body_samples.h"

#include <sstream>

#include "parlo_core/utils.h"

namespace message_convert_test {

using parlo::common::Utils;

int countLines(const parlo::log::CapturingAppender& capture, const std::string& text) {
    int count = 0;
    for (const parlo::log::Record& record : capture.records())
        if (record.severity <= parlo::log::error && record.message.find(text) != std::string::npos) ++count;
    return count;
}

std::shared_ptr<MessageRichText> sampleRichText() {
    auto body = std::make_shared<MessageRichText>();
    body->extData = std::string("{\"type\":1}\0x", 12);
    body->items.emplace_back(L"你好, world");
    body->items.back().text->extData = "t";
    body->items.emplace_back(L"http://img/一.png", 640, 480);
    RichTextElement face;
    face.type = RichTextElementType::Face;
    face.face = std::make_shared<FaceMessage>(FaceMessage{-5, L"微笑", "f"});
    body->items.push_back(face);
    RichTextElement at;
    at.type = RichTextElementType::At;
    at.at = std::make_shared<AtMessage>(AtMessage{4000000000u, L"张三", std::string("\0a", 2)});
    body->items.push_back(at);
    return body;
}

std::shared_ptr<MessageAudioOffline> sampleAudio() {
    auto body = std::make_shared<MessageAudioOffline>();
    body->audioUrl = L"http://files/语音.amr";
    body->duration = 61;
    body->audioParam = 0xFFFFFFFF;
    body->extData = "{\"IsRead\":0}";
    return body;
}

std::shared_ptr<MessageVideoOffline> sampleVideo() {
    auto body = std::make_shared<MessageVideoOffline>();
    body->videoUrl = L"http://files/视频.mp4";
    body->imageUrl = L"http://files/封面.jpg";
    body->duration = 12;
    body->videoParam = 7;
    body->extData = "lost";
    return body;
}

std::shared_ptr<MessageLocation> sampleLocation() {
    auto body = std::make_shared<MessageLocation>();
    body->address = L"北京市海淀区";
    body->title = L"公司";
    body->longitude = 116.3125f;
    body->latitude = -39.984375f;
    body->extData = "loc";
    return body;
}

std::shared_ptr<MessageOfflineFile> sampleOfflineFile() {
    auto body = std::make_shared<MessageOfflineFile>();
    body->fileId = L"f-1";
    body->fileUrl = L"http://files/报告.pdf";
    body->fileName = L"报告.pdf";
    body->fileSize = 0x1'0000'0001ull;
    body->fileMd5 = L"0123456789abcdef0123456789abcdef";
    body->offlineOp = 3;
    body->extData = "file";
    return body;
}

std::shared_ptr<MessageLink> sampleLink() {
    auto body = std::make_shared<MessageLink>();
    body->linkType = 9;
    body->title = L"标题";
    body->text = L"正文";
    body->imageUrl = L"http://img/l.png";
    body->linkUrl = L"http://link/";
    body->from = L"来源";
    body->extData = "link";
    return body;
}

std::shared_ptr<MessageRecall> sampleRecall() {
    auto body = std::make_shared<MessageRecall>();
    body->msgTime = 1700000000123456ull;
    body->extData = "recall";
    return body;
}

std::shared_ptr<MessageCustom> sampleCustom() {
    auto body = std::make_shared<MessageCustom>();
    body->customType = 77;
    body->data = std::string("\0\x01\xFF\0zz", 6);
    body->extData = "custom";
    return body;
}

std::shared_ptr<MessageForwardMsgs> sampleForward() {
    MessageItem audio(L"w_inner", 30, SessionType::User, 31, 1, MessageType::MSG_TYPE_AUDIO_OFFLINE);
    audio.msgTime = 111;
    audio.content = sampleAudio();
    auto inner = std::make_shared<MessageForwardMsgs>();
    inner->forwardInfo1 = 4;
    inner->messages.push_back(audio);

    MessageItem rich(L"w_rich", 20, SessionType::Group, 21, 1, MessageType::MSG_TYPE_RICH_TEXT);
    rich.msgTime = 222;
    rich.content = sampleRichText();
    MessageItem nested(L"w_nested", 40, SessionType::User, 41, 1, MessageType::MSG_TYPE_FORWARD);
    nested.msgTime = 333;
    nested.content = inner;

    auto body = std::make_shared<MessageForwardMsgs>();
    body->forwardInfo1 = 1;
    body->forwardInfo2 = 2;
    body->forwardInfo3 = 0xFFFFFFFF;
    body->extData = "fwd";
    body->messages = {rich, nested};
    return body;
}

namespace {

std::string text(const std::wstring& wide) {
    return "'" + Utils::toUTF8(wide) + "'";
}

std::string bytes(const std::string& raw) {
    std::ostringstream out;
    out << "<" << raw.size() << ":" << Utils::toHex(raw.data(), static_cast<unsigned>(raw.size())) << ">";
    return out.str();
}

void describeElement(std::ostream& out, const RichTextElement& element) {
    out << " element " << static_cast<int>(element.type);
    if (element.text) out << " text" << text(element.text->text) << bytes(element.text->extData);
    if (element.image)
        out << " image" << text(element.image->url) << element.image->width << "x" << element.image->height
            << bytes(element.image->extData);
    if (element.face)
        out << " face" << element.face->faceId << text(element.face->remark) << bytes(element.face->extData);
    if (element.at)
        out << " at" << element.at->userId << text(element.at->userNick) << bytes(element.at->extData);
}

}  // namespace

std::string describe(const std::shared_ptr<MessageContent>& content) {
    if (!content) return "null";
    std::ostringstream out;
    out << "ext" << bytes(content->extData);
    if (auto body = std::dynamic_pointer_cast<MessageRichText>(content)) {
        out << " rich";
        for (const RichTextElement& element : body->items) describeElement(out, element);
    } else if (auto body = std::dynamic_pointer_cast<MessageAudioOffline>(content)) {
        out << " audio" << text(body->audioUrl) << body->duration << "," << body->audioParam;
    } else if (auto body = std::dynamic_pointer_cast<MessageVideoOffline>(content)) {
        out << " video" << text(body->videoUrl) << text(body->imageUrl) << body->duration << ","
            << body->videoParam;
    } else if (auto body = std::dynamic_pointer_cast<MessageLocation>(content)) {
        out << " location" << text(body->address) << text(body->title) << body->longitude << ","
            << body->latitude;
    } else if (auto body = std::dynamic_pointer_cast<MessageOfflineFile>(content)) {
        out << " file" << text(body->fileId) << text(body->fileUrl) << text(body->fileName) << body->fileSize
            << text(body->fileMd5) << body->offlineOp;
    } else if (auto body = std::dynamic_pointer_cast<MessageLink>(content)) {
        out << " link" << body->linkType << text(body->title) << text(body->text) << text(body->imageUrl)
            << text(body->linkUrl) << text(body->from);
    } else if (auto body = std::dynamic_pointer_cast<MessageForwardMsgs>(content)) {
        out << " forward" << body->forwardInfo1 << "," << body->forwardInfo2 << "," << body->forwardInfo3
            << " [";
        for (const MessageItem& message : body->messages) out << describe(message) << "; ";
        out << "]";
    } else if (auto body = std::dynamic_pointer_cast<MessageRecall>(content)) {
        out << " recall" << body->msgTime;
    } else if (auto body = std::dynamic_pointer_cast<MessageCustom>(content)) {
        out << " custom" << body->customType << bytes(body->data);
    } else if (auto body = std::dynamic_pointer_cast<MessageBiz>(content)) {
        out << " biz" << text(body->body);
    }
    return out.str();
}

std::string describe(const MessageItem& message) {
    std::ostringstream out;
    out << text(message.msgId) << " session " << message.sessionId << "/"
        << static_cast<int>(message.sessionType) << " sender " << message.senderId << "/"
        << message.senderType << " type " << static_cast<int>(message.messageType) << " time "
        << message.msgTime << " offline " << message.isOffline << " sync " << message.isSync << " code "
        << message.sendCode << " extend" << bytes(message.extendData) << " {" << describe(message.content)
        << "}";
    return out.str();
}

}  // namespace message_convert_test
