#pragma once

#include <QUrl>
#include <functional>
#include <string>

// The web addresses the view hands to the desktop, through the toolkit's desktop opener
// (uilib/desktop_open.h, over QDesktopServices) that tests replace. A sender chooses the address,
// so nothing but http(s) is ever opened from one. A file card's file goes to the platform
// layer's desktop shell (winport/desktop_shell.h), never run by us.
namespace UiLib::RichUI {

// The address to open: trimmed, "www." taken as "http://www."; empty for any other scheme.
QUrl WebAddress(const std::wstring& text);
// Opens a web address with the desktop's handler; false (nothing opened) for anything else.
bool OpenWebAddress(const std::wstring& text);
// Replaces the web-address handler (tests); an empty one restores the desktop opener.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

}  // namespace UiLib::RichUI
