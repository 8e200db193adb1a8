#include "message_exchange.h"

using namespace parlo::types;

namespace {

std::wstring firstText(const MessageContent* content) {
    auto rich = dynamic_cast<const MessageRichText*>(content);
    if (!rich || rich->items.empty() || !rich->items.front().text) return {};
    return rich->items.front().text->text;
}

}  // namespace

// Takes the list over (its bodies are released here, in the other module) and sorts the bodies
// by their dynamic type.
extern "C" PARLO_API void take_census(std::list<MessageItem> messages, ContentCensus& census) {
    for (const MessageItem& item : messages) {
        const MessageContent* content = item.content.get();
        if (dynamic_cast<const MessageRichText*>(content)) {
            if (census.richText++ == 0) census.firstText = firstText(content);
        } else if (dynamic_cast<const MessageLink*>(content)) {
            ++census.link;
        } else if (auto forward = dynamic_cast<const MessageForwardMsgs*>(content)) {
            if (census.forwarded++ == 0 && !forward->messages.empty())
                census.forwardedText = firstText(forward->messages.front().content.get());
        } else {
            ++census.other;
        }
    }
}
