#pragma once

#include <uilib/types.h>

namespace UiLib {
class WindowImplBase;
}  // namespace UiLib

namespace qel::popkit {

// Makes `window` over `parent` as popkit's dialogs are made (a visible pop-up with caption and
// system menu), centres it (brings it to the front when `to_front`) and runs it modally: its close
// code, 0 when it could not be made.
UiLib::UINT run_modal(UiLib::WindowImplBase& window, UiLib::HWND parent, const wchar_t* title,
                      bool to_front = false);

}  // namespace qel::popkit
