#pragma once

#include "uilib/dui_string.h"

namespace UiLib::detail {

// `text` with each "<langid::key>" replaced by the key's text in `group` of the language files;
// placeholders whose key the group lacks, and all of them while `group` is empty, stay as written.
CDuiString resolve_language(const CDuiString& text, const CDuiString& group);
// `text` holds a "<langid::" placeholder: only then is a group looked for.
bool has_language_placeholder(const CDuiString& text);

}  // namespace UiLib::detail
