#include "uilib/desktop_open.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace UiLib {

namespace {

DesktopOpener& opener() {
    static DesktopOpener current = [](const std::wstring& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdWString(url), QUrl::StrictMode));
    };
    return current;
}

bool kept_as_is(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '@';
}

}  // namespace

bool OpenWithDesktop(const std::wstring& url) {
    const DesktopOpener& open = opener();
    return open && open(url);
}

DesktopOpener SetDesktopOpener(DesktopOpener replacement) {
    DesktopOpener previous = std::move(opener());
    opener() = std::move(replacement);
    return previous;
}

std::wstring MailtoUrl(const std::wstring& address) {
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

}  // namespace UiLib
