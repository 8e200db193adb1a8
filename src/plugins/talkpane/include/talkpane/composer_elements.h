#pragma once

#include <memory>
#include <string>
#include <utility>

namespace UiLib {
class CRichEditUI;
class IRichEditOle;
}  // namespace UiLib

namespace qel::talkpane {

class packet_message;

// The input box's content as a message: the packet's font fields from the box, and one element
// per text run, picture, emoticon and mention in the box's order. `text` is the box's text from
// position 0 (UTF-16 units, an object one position) and `count` its number of positions. Always
// true; the box is not changed.
bool build_message_elements(UiLib::CRichEditUI* edit, UiLib::IRichEditOle* ole, const std::u16string& text,
                            long count, const std::shared_ptr<packet_message>& packet);

// The characters from position 0 up to the first object; `out.first` is true when no object was
// met. Always true.
bool extract_plain_text(UiLib::CRichEditUI* edit, UiLib::IRichEditOle* ole, const std::u16string& text,
                        long count, std::pair<bool, std::wstring>& out);

// True when the box is empty, or holds no object and nothing but carriage returns and spaces.
bool is_input_blank(UiLib::CRichEditUI* edit);

// What the send step counts before converting: pictures from files or the clipboard (id -1),
// remote pictures still downloading into the box (id below -1), and the text's length without
// those pictures.
struct composer_counts {
    int pictures = 0;
    int pending_pictures = 0;
    long text_length = 0;
};
composer_counts count_composer_content(UiLib::CRichEditUI* edit);

}  // namespace qel::talkpane
