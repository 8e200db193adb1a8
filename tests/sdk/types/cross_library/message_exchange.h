#pragma once

// The entry points of the two test modules and what the consumer reports back.

#include <list>
#include <parlo/types/message.h>
#include <string>

// Counts of the bodies a module recognised by their dynamic type.
struct ContentCensus {
    int richText = 0;
    int link = 0;
    int forwarded = 0;
    int other = 0;
    std::wstring firstText;      // first text element of the first rich text
    std::wstring forwardedText;  // first text element of the first forwarded rich text
};

using ProduceMessagesFn = void (*)(std::list<parlo::types::MessageItem>& out);
using TakeCensusFn = void (*)(std::list<parlo::types::MessageItem> messages, ContentCensus& census);

inline constexpr const char* kProduceMessages = "produce_messages";
inline constexpr const char* kTakeCensus = "take_census";
