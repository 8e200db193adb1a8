/*
 * Answers a Qt file dialog from a timer, since the code that opened it may be held in the dialog's
 * own loop. Each tick looks for a visible dialog, records once what it shows, runs an optional
 * step, waits for an optional condition, then rejects the dialog or fills it in and accepts it. A
 * second timer presses Yes when the dialog asks a question.
 */
#include "uitest/file_dialog_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <utility>

namespace uitest {

file_dialog_answer::file_dialog_answer(std::filesystem::path folder, std::vector<std::string> names,
                                       std::function<void()> meanwhile, std::function<bool()> ready)
    : folder_(std::move(folder)), names_(std::move(names)), meanwhile_(std::move(meanwhile)), ready_(std::move(ready)) {
    // Looked for from every loop the dialog's own included, until it is there.
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start();
    // The replace question runs its own loop inside the dialog's accepting, where the first timer
    // does not fire again.
    confirm_.setInterval(10);
    QObject::connect(&confirm_, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && qobject_cast<QFileDialog*>(box->parentWidget()))
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
    });
}

void file_dialog_answer::answer() {
    // Turns null by itself if the dialog is destroyed while the step below runs.
    QPointer<QFileDialog> dialog;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible()) dialog = found;
    if (!dialog) return;
    if (!shown) {
        shown = true;
        seen.title = dialog->windowTitle();
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        seen.folder = dialog->directory().absolutePath().toStdString();
        if (auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) seen.name = typed->text();
        seen.filters = dialog->nameFilters();
        seen.mode = dialog->fileMode();
        seen.accept = dialog->acceptMode();
    }
    // Emptied before the call, so the step runs once even if ready_ holds the answer back for many
    // ticks.
    if (meanwhile_) std::exchange(meanwhile_, nullptr)();
    // The step may have closed the dialog's owner, and the dialog with it.
    if (!dialog) {
        timer_.stop();
        return;
    }
    if (ready_ && !ready_()) return;
    timer_.stop();
    const bool folder_dialog = dialog->fileMode() == QFileDialog::Directory;
    // No names means cancel, except in a folder dialog with a folder given, which accepts that
    // folder.
    if (names_.empty() && (!folder_dialog || folder_.empty())) {
        dialog->reject();
        return;
    }
    dialog->setDirectory(QString::fromStdString(folder_.string()));
    QStringList typed;
    // One name is typed bare; two, a and b, become "a" "b".
    for (const std::string& name : names_)
        typed << (names_.size() == 1 ? QString::fromStdString(name)
                                      : QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"'));
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(typed.join(QLatin1Char(' ')));
    // Must be running before accept(), which does not return until a replace question is answered.
    confirm_.start();
    // QFileDialog makes its accept() protected; called by name, QDialog's public slot still
    // reaches it.
    QMetaObject::invokeMethod(dialog, "accept");
}

}  // namespace uitest
