#include "picview/image_export.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <uilib/clipboard.h>
#include <uilib/file_dialog.h>

#include "picview/image_records.h"

namespace qel::picview {

namespace {

// The extension of a file name: after its last '.', when that is not its first character.
std::wstring extension_of(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? std::wstring() : name.substr(dot + 1);
}

bool copy_file(const std::wstring& source, const std::wstring& target) {
    QFile in(QString::fromStdWString(source));
    QSaveFile out(QString::fromStdWString(target));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    char buffer[1 << 16];
    for (qint64 read; (read = in.read(buffer, sizeof buffer)) > 0;) {
        if (out.write(buffer, read) != read) return false;
    }
    return in.atEnd() && out.commit();
}

}  // namespace

std::string image_html_fragment(const std::wstring& path) {
    const QByteArray url = QUrl::fromLocalFile(QString::fromStdWString(path)).toEncoded();
    return "<IMG src=\"" + url.toStdString() + "\">";
}

bool copy_image_to_clipboard(const std::wstring& path) {
    if (!UiLib::OpenClipboard()) return false;
    if (!UiLib::EmptyClipboard()) {
        UiLib::CloseClipboard();
        return false;
    }
    UiLib::SetClipboardHtml(UiLib::MakeHtmlFormatBlock(image_html_fragment(path)));
    UiLib::SetClipboardFiles({path});
    UiLib::SetClipboardBitmapFile(path);
    UiLib::CloseClipboard();
    return true;
}

bool save_file_as(QWidget* owner, const std::wstring& source, const std::wstring& proposed) {
    const std::wstring ext = extension_of(file_name_of(source));
    // The filter's extension is added to a name typed without one, and an existing file is replaced
    // only after the user agreed.
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::SaveFile;
    request.content = UiLib::FileDialogContent::Pictures;
    request.owner = owner;
    request.proposed_name = proposed;
    // No extension: every file, no pattern of another system's kind ("*.*").
    if (!ext.empty()) request.filter = L"*." + ext + L" (*." + ext + L")";
    request.default_suffix = ext;
    const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
    const std::wstring target = chosen.empty() ? std::wstring() : chosen.front();
    if (target.empty()) return false;
    return copy_file(source, target);
}

}  // namespace qel::picview
