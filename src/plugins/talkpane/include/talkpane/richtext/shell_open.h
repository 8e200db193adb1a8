#pragma once

#include <QUrl>
#include <functional>
#include <string>

// What the view hands to the desktop: web addresses only, and local files and folders, all
// through the toolkit's desktop opener (uilib/desktop_open.h, over QDesktopServices) that tests
// replace. A sender chooses the address, so nothing but http(s) is ever opened from one, and
// nothing is run by us: a file goes to the desktop's handler of its type.
namespace UiLib::RichUI {

// The address to open: trimmed, "www." taken as "http://www."; empty for any other scheme.
QUrl WebAddress(const std::wstring& text);
// Opens a web address with the desktop's handler; false (nothing opened) for anything else.
bool OpenWebAddress(const std::wstring& text);
// A local file or folder, with the desktop's handler of its type.
bool OpenLocalFile(const std::wstring& path);
// Replaces the web-address handler (tests); an empty one restores the desktop opener.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

}  // namespace UiLib::RichUI
