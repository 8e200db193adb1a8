#pragma once

class QWidget;

namespace UiLib {

class CPaintManagerUI;

namespace detail {

// With UILIB_CONTROL_PLACES set (to anything but "0"), a painted window writes to standard output
// "uilib place: <window class> <control name> <left> <top> <right> <bottom>" in the screen's
// pixels (Qt's places times the window's pixel ratio) for each shown, named control whose place
// changed since it was last written: the hook through which tests of the installed program find
// what to click with real X input. Nothing otherwise.
void write_control_places(const QWidget& window, CPaintManagerUI& manager, const wchar_t* window_class);
// The window is shown (first or again, perhaps at the address of a window gone, its controls at
// those of the gone one's): its next paint writes every place of its controls anew.
void forget_control_places(const QWidget& window);

// With UILIB_PASSES set (to anything but "0"), a window writes to standard output "uilib pass:
// <window class> layout" at each layout of its controls and "uilib pass: <window class> paint" at
// each paint: tests of the installed program see an idle window stay idle (a control that asks for
// a layout while being laid out keeps writing). Nothing otherwise.
void write_pass(const char* pass, const wchar_t* window_class);

}  // namespace detail
}  // namespace UiLib
