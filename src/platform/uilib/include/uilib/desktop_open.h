#pragma once

#include <functional>
#include <string>

#include "uilib/export.h"

namespace UiLib {

// Opens an address with the desktop's handler for its scheme (a web browser, the mail program),
// never through a shell; false when no handler took it. Tests put their own opener in place
// (null: nothing opens).
using DesktopOpener = std::function<bool(const std::wstring& url)>;
UILIB_API bool OpenWithDesktop(const std::wstring& url);
UILIB_API DesktopOpener SetDesktopOpener(DesktopOpener opener);

// The form of a web address (http or https, with a host) that every reader of addresses takes to
// the host that was checked: Qt's strict reading of the text, fully encoded. Empty when the text
// is no such address, holds a control character, or its authority holds "\\" or a space, which
// readers split differently (the URL Standard reads "\\" as "/"). Addresses from outside are
// checked with it once, and only its result is looked at and opened.
UILIB_API std::wstring CheckedWebAddress(const std::wstring& text);

// "mailto:" and the address with every byte of its UTF-8 form percent-encoded except letters,
// digits, "-", ".", "_", "~" and "@": nothing of the address can add headers, recipients or
// arguments.
UILIB_API std::wstring MailtoUrl(const std::wstring& address);

}  // namespace UiLib
