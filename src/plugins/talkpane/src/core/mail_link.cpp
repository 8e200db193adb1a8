#include "talkpane/mail_link.h"

#include <uilib/desktop_open.h>

namespace qel::talkpane {

// The toolkit's desktop opener, shared with the main panel's contact rows and command buttons.
std::wstring mailto_url(const std::wstring& address) {
    return UiLib::MailtoUrl(address);
}

bool open_mail_address(const std::wstring& address) {
    return UiLib::OpenWithDesktop(UiLib::MailtoUrl(address));
}

url_opener set_url_opener(url_opener replacement) {
    return UiLib::SetDesktopOpener(std::move(replacement));
}

}  // namespace qel::talkpane
