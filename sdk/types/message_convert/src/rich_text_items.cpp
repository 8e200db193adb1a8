#include "rich_text_items.h"

#include "parlo_core/utils.h"

namespace parlo::common::detail {

proto::TextMessage toWire(const types::TextMessage& text) {
    proto::TextMessage message;
    message.set_text(Utils::toUTF8(text.text));
    message.set_ext_data(text.extData);
    return message;
}

proto::ImageMessage toWire(const types::ImageMessage& image) {
    proto::ImageMessage message;
    message.set_url(Utils::toUTF8(image.url));
    message.set_width(image.width);
    message.set_height(image.height);
    message.set_ext_data(image.extData);
    return message;
}

proto::FaceMessage toWire(const types::FaceMessage& face) {
    proto::FaceMessage message;
    message.set_face_id(face.faceId);
    message.set_remark(Utils::toUTF8(face.remark));
    message.set_ext_data(face.extData);
    return message;
}

proto::AtMessage toWire(const types::AtMessage& at) {
    proto::AtMessage message;
    message.set_user_id(at.userId);
    message.set_user_nick(Utils::toUTF8(at.userNick));
    message.set_ext_data(at.extData);
    return message;
}

types::TextMessage fromWire(const proto::TextMessage& text) {
    return {Utils::toUnicode(text.text()), text.ext_data()};
}

types::ImageMessage fromWire(const proto::ImageMessage& image) {
    return {Utils::toUnicode(image.url()), image.width(), image.height(), image.ext_data()};
}

types::FaceMessage fromWire(const proto::FaceMessage& face) {
    return {face.face_id(), Utils::toUnicode(face.remark()), face.ext_data()};
}

types::AtMessage fromWire(const proto::AtMessage& at) {
    return {at.user_id(), Utils::toUnicode(at.user_nick()), at.ext_data()};
}

}  // namespace parlo::common::detail
