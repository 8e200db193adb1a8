#include <memory>

#include "message_exchange.h"

using namespace parlo::types;

namespace {

MessageItem richTextMessage(const std::wstring& id, const std::wstring& text) {
    auto body = std::make_shared<MessageRichText>();
    body->items.emplace_back(text);
    body->items.emplace_back(L"https://files.example/a.png", 10, 20);
    MessageItem item(id, 7, SessionType::User, 9, 1, MessageType::MSG_TYPE_RICH_TEXT);
    item.content = body;
    return item;
}

}  // namespace

// A rich text, a link card, a forward holding a rich text, and a body of no known kind.
extern "C" PARLO_API void produce_messages(std::list<MessageItem>& out) {
    out.push_back(richTextMessage(L"w_text", L"hello"));

    MessageItem link(L"w_link", 7, SessionType::User, 9, 1, MessageType::MSG_TYPE_LINK);
    link.content = std::make_shared<MessageLink>();
    out.push_back(link);

    auto forward = std::make_shared<MessageForwardMsgs>();
    forward->messages.push_back(richTextMessage(L"w_inner", L"inner"));
    MessageItem forwarded(L"w_forward", 5, SessionType::Group, 9, 1, MessageType::MSG_TYPE_FORWARD);
    forwarded.content = forward;
    out.push_back(forwarded);

    MessageItem bare(L"w_bare", 5, SessionType::Group, 9, 1, MessageType::MSG_TYPE_TO_BIZ);
    bare.content = std::make_shared<MessageContent>();
    out.push_back(bare);
}
