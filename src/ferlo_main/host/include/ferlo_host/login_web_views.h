#pragma once

#include <string>

namespace UiLib {
class CControlUI;
}

namespace ferlo {

// The login window's web views (skin tag "CefBrowser": cef_bk and cef_QRcode). A browser control
// while the browser engine runs; without the engine an empty control in its place, so a window
// never starts the engine itself (the host starts it once, before the window).
UiLib::CControlUI* make_login_web_view();

// Loads `url` into the view when it is a browser control; false otherwise.
bool load_login_web_view(UiLib::CControlUI* view, const std::wstring& url);

}  // namespace ferlo
