#include "talkpane/composer_send.h"

#include <chrono>
#include <uilib/rich_edit.h>

#include "talkpane/composer_elements.h"

namespace qel::talkpane {

send_verdict check_before_send(UiLib::CRichEditUI* edit) {
    if (is_input_blank(edit)) return send_verdict::blank;
    const composer_counts counts = count_composer_content(edit);
    if (counts.pictures > kMaxMessagePictures) return send_verdict::too_many_pictures;
    if (counts.text_length > kMaxMessageLength) return send_verdict::too_long;
    if (counts.pending_pictures > 0) return send_verdict::picture_pending;
    return send_verdict::ok;
}

enter_action enter_key_action(bool shift, bool ctrl, int32_t send_key) {
    if (shift) return enter_action::line_feed;
    if ((ctrl && send_key == 1) || (!ctrl && send_key == 0)) return enter_action::send;
    return enter_action::pass;
}

face_option_debounce::face_option_debounce(std::function<uint64_t()> clock) : clock_(std::move(clock)) {}

bool face_option_debounce::allow() {
    const uint64_t now = clock_();
    if (last_ != 0 && now - last_ < 100) return false;
    last_ = now;
    return true;
}

face_option_debounce& face_option_debounce::process() {
    static face_option_debounce debounce([] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    });
    return debounce;
}

}  // namespace qel::talkpane
