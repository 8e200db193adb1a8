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

// "mailto:" and the address with every byte of its UTF-8 form percent-encoded except letters,
// digits, "-", ".", "_", "~" and "@": nothing of the address can add headers, recipients or
// arguments.
UILIB_API std::wstring MailtoUrl(const std::wstring& address);

}  // namespace UiLib
