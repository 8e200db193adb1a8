/*
 * Checks web addresses, builds mailto links and passes URLs to a replaceable opener, by default
 * the desktop's own through QDesktopServices. Opening does no checking itself, so an address that
 * needs CheckedWebAddress must go through it first, where an empty result means refusal.
 */
#include "uilib/desktop_open.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace UiLib {

namespace {

// Returns a reference to the one shared opener, so SetDesktopOpener can replace it in place.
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

std::wstring CheckedWebAddress(const std::wstring& text) {
    for (const wchar_t c : text)
        if (c < 0x20 || c == 0x7f) return {};
    const std::wstring::size_type scheme_end = text.find(L"://");
    if (scheme_end == std::wstring::npos) return {};
    const std::wstring::size_type start = scheme_end + 3;
    const std::wstring authority = text.substr(start, text.find_first_of(L"/?#", start) - start);
    if (authority.find_first_of(L"\\ ") != std::wstring::npos) return {};
    const QUrl url(QString::fromStdWString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded).toStdWString();
}

bool OpenWithDesktop(const std::wstring& url) {
    const DesktopOpener& open = opener();
    // An empty opener makes this return false instead of throwing.
    return open && open(url);
}

DesktopOpener SetDesktopOpener(DesktopOpener replacement) {
    DesktopOpener previous = std::move(opener());
    opener() = std::move(replacement);
    // The caller gets the former opener back and can restore it with a second call.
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
            // Each UTF-8 byte outside the kept set becomes a percent sign and two hex digits: "?"
            // (0x3F) gives %3F, and "é" (0xC3 0xA9) gives %C3%A9.
            url += L'%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        }
    }
    return url;
}

}  // namespace UiLib
