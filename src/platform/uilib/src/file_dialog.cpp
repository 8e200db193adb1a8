#include "uilib/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <utility>
#include <vector>

#include "file_dialog_columns.h"
#include "qt_translation.h"
#include "uilib/modal_loop.h"

namespace UiLib {

namespace {

// UI thread only, like the dialogs. The store is read once, when it is set: its writes may be
// queued, so a read after one could still give the folder before it.
FileDialogFolderStore g_store;
std::wstring g_remembered;

void remember_folder(const QString& folder) {
    g_remembered = QDir::cleanPath(folder).toStdWString();
    if (g_store.write) g_store.write(g_remembered);
}

QString existing_folder(const std::wstring& folder) {
    if (folder.empty()) return {};
    const QString text = QString::fromStdWString(folder);
    return QFileInfo(text).isDir() ? QDir::cleanPath(text) : QString();
}

// Pictures start in the pictures folder, files in the documents folder; a machine without the
// pictures folder has pictures start in the documents folder, and one without either the home.
QString standard_folder(FileDialogContent content) {
    std::vector<QStandardPaths::StandardLocation> places{QStandardPaths::DocumentsLocation};
    if (content == FileDialogContent::Pictures) places.insert(places.begin(), QStandardPaths::PicturesLocation);
    for (const QStandardPaths::StandardLocation location : places) {
        const QString place = QStandardPaths::writableLocation(location);
        if (!place.isEmpty() && QFileInfo(place).isDir()) return place;
    }
    return QDir::homePath();
}

QFileDialog::FileMode file_mode_of(FileDialogMode mode) {
    switch (mode) {
        case FileDialogMode::OpenFiles:
            return QFileDialog::ExistingFiles;
        case FileDialogMode::ChooseFolder:
            return QFileDialog::Directory;
        case FileDialogMode::SaveFile:
            return QFileDialog::AnyFile;
        case FileDialogMode::OpenFile:
        default:
            return QFileDialog::ExistingFile;
    }
}

QStringList ask(const FileDialogRequest& request) {
    QString start = existing_folder(request.start_folder);
    if (start.isEmpty()) start = QString::fromStdWString(FileDialogStartFolder(request.content));
    // On the heap and watched: an owner closed while the dialog is up takes the dialog with it,
    // and exec then returns rejected.
    QPointer<QFileDialog> dialog = new QFileDialog(request.owner, QString::fromStdWString(request.title), start);
    // Qt's widget dialog, never the desktop's: it carries the translation RunQtDialog put on, and
    // tests meet the same dialog as users.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Qt's model writes sizes, dates and types in the machine's locale: in the interface's
    // language they are the dialog's own.
    if (const QString language = detail::interface_qt_locale(); !language.isEmpty())
        dialog->setProxyModel(new detail::InterfaceLanguageColumns(language, dialog));
    dialog->setFileMode(file_mode_of(request.mode));
    if (request.mode == FileDialogMode::ChooseFolder) dialog->setOption(QFileDialog::ShowDirsOnly);
    if (request.mode == FileDialogMode::SaveFile) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        if (!request.default_suffix.empty()) dialog->setDefaultSuffix(QString::fromStdWString(request.default_suffix));
    }
    if (!request.filter.empty()) dialog->setNameFilters(QString::fromStdWString(request.filter).split(QStringLiteral(";;")));
    // Only a name: a proposed path must not move the dialog out of its start folder.
    if (!request.proposed_name.empty())
        dialog->selectFile(QFileInfo(QString::fromStdWString(request.proposed_name)).fileName());
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) return {};
    const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
    delete dialog.data();
    return chosen;
}

bool is_hash_name(const QString& stem) {
    if (stem.size() < 32) return false;
    for (const QChar c : stem)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) return false;
    return true;
}

}  // namespace

std::vector<std::wstring> RunFileDialog(const FileDialogRequest& request) {
    QStringList chosen;
    RunQtDialog([&] { chosen = ask(request); });
    std::vector<std::wstring> paths;
    for (const QString& path : chosen)
        if (!path.isEmpty()) paths.push_back(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toStdWString());
    if (!paths.empty()) {
        const QFileInfo first(QString::fromStdWString(paths.front()));
        remember_folder(request.mode == FileDialogMode::ChooseFolder ? first.absoluteFilePath() : first.absolutePath());
    }
    return paths;
}

void SetFileDialogFolderStore(FileDialogFolderStore store) {
    g_store = std::move(store);
    // Without a store nothing is kept from whoever used the client before.
    g_remembered = g_store.read ? g_store.read() : std::wstring();
}

std::wstring FileDialogStartFolder(FileDialogContent content) {
    QString folder = existing_folder(g_remembered);
    if (folder.isEmpty()) folder = standard_folder(content);
    return folder.toStdWString();
}

std::wstring ReadableFileName(const std::wstring& path, const std::wstring& shown, const QDateTime& now) {
    const QFileInfo name(shown.empty() ? QFileInfo(QString::fromStdWString(path)).fileName() : QString::fromStdWString(shown));
    if (!name.fileName().isEmpty() && !is_hash_name(name.completeBaseName())) return name.fileName().toStdWString();
    QString readable = QStringLiteral("image_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString extension = name.suffix();
    if (extension.isEmpty()) extension = QFileInfo(QString::fromStdWString(path)).suffix();
    if (!extension.isEmpty()) readable += QLatin1Char('.') + extension;
    return readable.toStdWString();
}

}  // namespace UiLib
