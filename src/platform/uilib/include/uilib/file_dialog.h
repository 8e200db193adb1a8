#pragma once

#include <QDateTime>
#include <functional>
#include <string>
#include <vector>

#include "uilib/export.h"

class QWidget;

namespace UiLib {

// The client's one way to ask the user for a file or a folder: every open, save and folder dialog
// goes through RunFileDialog (a build check keeps QFileDialog out of every other source). The
// dialog is Qt's own widget dialog, run inside RunQtDialog, so its title and buttons read in the
// interface's language; it starts in the folder the user last chose in any such dialog, else in
// the platform's Pictures or Documents folder, and the folder chosen is remembered. Tests answer
// it as a user does: it is a top-level QFileDialog while it is up (uitest/file_dialog_answer.h).

enum class FileDialogMode { OpenFile, OpenFiles, SaveFile, ChooseFolder };

// What is asked for: the standard folder a user's first dialog starts in.
enum class FileDialogContent { Files, Pictures };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::OpenFile;
    FileDialogContent content = FileDialogContent::Files;
    QWidget* owner = nullptr;
    // Empty: Qt's own title for the mode, in the interface's language.
    std::wstring title;
    // Saving: the name put in the name field (see ReadableFileName).
    std::wstring proposed_name;
    // Qt name filters ("图片 (*.png *.jpg)"), ";;" between them; empty offers every file.
    std::wstring filter;
    // Saving: added to a name typed without an extension.
    std::wstring default_suffix;
    // A folder the request itself is about (a setting's current folder) starts the dialog in place
    // of the last one; empty for every other dialog.
    std::wstring start_folder;
};

// The chosen paths (one, or several for OpenFiles), "/"-separated and absolute; empty when the
// user cancelled. Saving over an existing file asks first. UI thread only; a modal loop runs.
UILIB_API std::vector<std::wstring> RunFileDialog(const FileDialogRequest& request);

// Where the last chosen folder is kept: the signed-in user's settings. Without a store (before
// sign-in, or after `SetFileDialogFolderStore({})`, which forgets the folder), it is kept for the
// process only. The store is read when set.
struct FileDialogFolderStore {
    std::function<std::wstring()> read;
    std::function<void(const std::wstring&)> write;
};
UILIB_API void SetFileDialogFolderStore(FileDialogFolderStore store);

// The folder the next dialog without a start folder opens in.
UILIB_API std::wstring FileDialogStartFolder(FileDialogContent content);

// A name a save dialog proposes for `path`: `shown` (the name the user saw the file under) when
// given, else the path's own file name, unless that is only a hash (32 or more hexadecimal digits,
// as stored pictures are named): then "image_<yyyyMMdd_HHmmss of now>" with the path's extension.
UILIB_API std::wstring ReadableFileName(const std::wstring& path, const std::wstring& shown = {},
                                        const QDateTime& now = QDateTime::currentDateTime());

}  // namespace UiLib
