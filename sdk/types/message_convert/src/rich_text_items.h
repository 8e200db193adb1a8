#pragma once

#include <parlo/types/message.h>
#include <proto/RichTextMessage.pb.h>

// The four rich-text pieces between their SDK records and their wire messages, one field pair
// at a time. A piece's extension bytes travel in its own message; the wire item's own ext_data
// is neither written nor read.
namespace parlo::common::detail {

proto::TextMessage toWire(const types::TextMessage& text);
proto::ImageMessage toWire(const types::ImageMessage& image);
proto::FaceMessage toWire(const types::FaceMessage& face);
proto::AtMessage toWire(const types::AtMessage& at);

types::TextMessage fromWire(const proto::TextMessage& text);
types::ImageMessage fromWire(const proto::ImageMessage& image);
types::FaceMessage fromWire(const proto::FaceMessage& face);
types::AtMessage fromWire(const proto::AtMessage& at);

}  // namespace parlo::common::detail
