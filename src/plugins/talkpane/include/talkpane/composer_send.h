#pragma once

#include <cstdint>
#include <functional>

namespace UiLib {
class CRichEditUI;
}

// The composer's decisions before and while sending, apart from the frame.
namespace qel::talkpane {

inline constexpr int kMaxMessagePictures = 5;
inline constexpr long kMaxMessageLength = 4000;

enum class send_verdict { ok, blank, too_many_pictures, too_long, picture_pending };

// What the send step does with the input box: refuse a blank box, more than 5 pictures, more
// than 4000 characters (pictures not counted, emoticons one each), and a box that still holds
// the placeholder of a remote picture being downloaded.
send_verdict check_before_send(UiLib::CRichEditUI* edit);

enum class enter_action { line_feed, send, pass };

// Enter in the input box with the send key (0 Enter sends, 1 Ctrl+Enter sends): Shift+Enter is
// always a line feed; the send key sends; anything else goes on to the box.
enter_action enter_key_action(bool shift, bool ctrl, int32_t send_key);

// Changes of the emoticon option closer than 100 ms to the previous one are refused (the
// option is then unselected). One per process; the clock gives milliseconds.
class face_option_debounce {
public:
    explicit face_option_debounce(std::function<uint64_t()> clock);
    // True when the change may open the picker (and remembers its time).
    bool allow();

    static face_option_debounce& process();
    // Tests: another clock (the process's instance reads the steady clock).
    void set_clock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }

private:
    std::function<uint64_t()> clock_;
    uint64_t last_ = 0;
};

}  // namespace qel::talkpane
