#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

// What a file dialog showed the user once it was up.
struct shown_file_dialog {
    QString title;
    QStringList buttons;            // the texts of its button box
    std::filesystem::path folder;   // the folder it showed first
    QString name;                   // the name field's text
    QStringList filters;            // its name filters
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
};

// Answers the next file dialog that shows up (whoever opened it, as the user sees it on the
// screen) the way a user does: it notes what the dialog showed, runs `meanwhile` (a step taken
// while the dialog is up) and, once `ready` holds, in `folder` types the names (several quoted at
// once) and presses the accepting button. Without names it cancels a file dialog and accepts
// `folder` in a folder dialog (which it cancels when `folder` is empty). Asked whether to replace
// an existing file, it agrees.
class file_dialog_answer {
public:
    file_dialog_answer(std::filesystem::path folder, std::vector<std::string> names,
                       std::function<void()> meanwhile = {}, std::function<bool()> ready = {});
    file_dialog_answer(const file_dialog_answer&) = delete;
    file_dialog_answer& operator=(const file_dialog_answer&) = delete;

    bool shown = false;
    shown_file_dialog seen;

private:
    void answer();

    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::function<void()> meanwhile_;
    std::function<bool()> ready_;
    QTimer timer_;
    QTimer confirm_;
};

}  // namespace uitest
