#pragma once

#include <cstdint>
#include <memory>
#include <parlo/types/message.h>
#include <proto/ForwardMessages.pb.h>
#include <string>

// The body conversions that recurse through merged forwards, with the number of forward levels
// around the body passed along. The public operations start at depth 0.
namespace parlo::common::detail {

std::shared_ptr<types::MessageContent> parseBody(const std::string& buffer, int32_t messageType,
                                                 int forwardDepth);
types::MessageItem fromForwardItem(const proto::ForwardMessageItem& item, int forwardDepth);

}  // namespace parlo::common::detail
