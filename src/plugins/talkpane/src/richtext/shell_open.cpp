/*
 * Turns text into a checked web URL and opens it, through the function given to SetUrlOpener or,
 * while none is set, with the desktop.
 */
#include "talkpane/richtext/shell_open.h"

#include <QString>
#include <uilib/desktop_open.h>

namespace UiLib::RichUI {

namespace {

std::function<bool(const QUrl&)>& Opener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

QUrl WebAddress(const std::wstring& text) {
    QString address = QString::fromStdWString(text).trimmed();
    if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) address.prepend(QStringLiteral("http://"));
    const std::wstring checked = UiLib::CheckedWebAddress(address.toStdWString());
    if (checked.empty()) return {};
    return QUrl(QString::fromStdWString(checked), QUrl::StrictMode);
}

bool OpenWebAddress(const std::wstring& text) {
    const QUrl url = WebAddress(text);
    if (url.isEmpty()) return false;
    return Opener() ? Opener()(url) : UiLib::OpenWithDesktop(url.toString(QUrl::FullyEncoded).toStdWString());
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) {
    Opener() = std::move(opener);
}

}  // namespace UiLib::RichUI
