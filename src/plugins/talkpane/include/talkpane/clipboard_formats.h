#pragma once

#include <cstdint>

// The clipboard formats the chat input reads and writes, registered when the library is loaded.
namespace qel::talkpane {

uint32_t html_clipboard_format();
uint32_t rich_text_clipboard_format();

}  // namespace qel::talkpane
