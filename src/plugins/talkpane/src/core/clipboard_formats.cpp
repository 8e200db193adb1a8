/*
 * Registers the HTML and rich text clipboard formats by name during static initialisation and
 * hands out the stored ids afterwards.
 */
#include "talkpane/clipboard_formats.h"

#include <uilib/clipboard.h>

namespace qel::talkpane {

namespace {

const uint32_t html_format = UiLib::RegisterClipboardFormat(L"HTML Format");
const uint32_t rich_text_format = UiLib::RegisterClipboardFormat(L"Rich Text Format");

}  // namespace

uint32_t html_clipboard_format() {
    return html_format;
}

uint32_t rich_text_clipboard_format() {
    return rich_text_format;
}

}  // namespace qel::talkpane
