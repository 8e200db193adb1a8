#pragma once

#include <QUrl>
#include <functional>
#include <string>

// What the view hands to the desktop: web addresses only, through one seam over
// QDesktopServices that tests replace. A sender chooses the address, so nothing but http(s) is
// ever opened and nothing is run by us.
namespace UiLib::RichUI {

// The address to open: trimmed, "www." taken as "http://www."; empty for any other scheme.
QUrl WebAddress(const std::wstring& text);
// Opens a web address with the desktop's handler; false (nothing opened) for anything else.
bool OpenWebAddress(const std::wstring& text);
// Replaces the desktop's handler (tests); an empty one restores it.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

}  // namespace UiLib::RichUI
