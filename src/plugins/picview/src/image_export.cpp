#include "picview/image_export.h"

#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QUrl>
#include <uilib/clipboard.h>
#include <uilib/modal_loop.h>

#include "picview/image_records.h"

namespace qel::picview {

namespace {

save_dialog& dialog_slot() {
    static save_dialog dialog;
    return dialog;
}

// Qt's save dialog: the filter's extension is added to a name typed without one, and an existing
// file is replaced only after the user agreed.
std::wstring ask_with_qt(QWidget* owner, const std::wstring& proposed, const std::wstring& filter) {
    const QString pattern = QString::fromStdWString(filter);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(pattern + " (" + pattern + ")");
    if (pattern != "*.*") dialog.setDefaultSuffix(pattern.mid(2));
    dialog.selectFile(QString::fromStdWString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdWString();
}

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

void set_save_dialog(save_dialog dialog) {
    dialog_slot() = std::move(dialog);
}

bool save_file_as(QWidget* owner, const std::wstring& source, const std::wstring& proposed) {
    const std::wstring ext = extension_of(file_name_of(source));
    const std::wstring filter = ext.empty() ? L"*.*" : L"*." + ext;
    std::wstring target;
    if (dialog_slot()) {
        UiLib::ModalLoop loop;
        target = dialog_slot()(owner, proposed, filter);
    } else {
        UiLib::RunQtDialog([&] { target = ask_with_qt(owner, proposed, filter); });
    }
    if (target.empty()) return false;
    return copy_file(source, target);
}

}  // namespace qel::picview
