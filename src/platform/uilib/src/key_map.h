#pragma once

#include "uilib/types.h"

// Qt's key numbers and modifiers in the Windows forms the windows and controls are written for.
namespace UiLib::detail {

// The VK_ code of a Qt key; 0 for a key without one. `keypad` marks keys of the number pad.
wchar_t virtual_key(int qtKey, bool keypad);
// MK_ bits of Qt's modifier and button flags.
UINT key_state(unsigned qtModifiers, unsigned qtButtons);

}  // namespace UiLib::detail
