#include "talkpane/mail_link.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qel::talkpane {

namespace {

bool desktop_open(const std::wstring& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdWString(url), QUrl::StrictMode));
}

url_opener& opener() {
    static url_opener current = desktop_open;
    return current;
}

bool kept_as_is(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '@';
}

}  // namespace

std::wstring mailto_url(const std::wstring& address) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    const QByteArray utf8 = QString::fromStdWString(address).toUtf8();
    std::wstring url = L"mailto:";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (kept_as_is(byte)) {
            url += static_cast<wchar_t>(byte);
        } else {
            url += L'%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        }
    }
    return url;
}

bool open_mail_address(const std::wstring& address) {
    const url_opener& open = opener();
    return open && open(mailto_url(address));
}

url_opener set_url_opener(url_opener replacement) {
    url_opener previous = std::move(opener());
    opener() = std::move(replacement);
    return previous;
}

}  // namespace qel::talkpane
