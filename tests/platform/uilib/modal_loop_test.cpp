#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/modal_loop.h>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

using ModalLoopTest = UiTest;

// What Qt's dialogs do inside RunQtDialog stands in here as a nested loop that ends once a worker's
// hand-off ran in it.
TEST_F(ModalLoopTest, AQtDialogRunIsAModalLoopWhoseHandOffsRunAndWhoseReleasesWaitForItsEnd) {
    bool running_inside = false;
    bool handed_off = false;
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::thread worker;
    RunQtDialog([&] {
        running_inside = ModalLoop::Running();
        ReleaseAfterModalLoops(std::shared_ptr<void>(new int(0), [released](void* held) {
            delete static_cast<int*>(held);
            *released = true;
        }));
        QEventLoop loop;
        worker = std::thread([&] { handed_off = Dispatcher::Invoke([&] { loop.quit(); }); });
        loop.exec();
    });
    worker.join();
    EXPECT_TRUE(running_inside);
    EXPECT_TRUE(handed_off);
    EXPECT_FALSE(ModalLoop::Running());
    EXPECT_FALSE(*released) << "released before the code that ran the dialog went back to the loop";
    EXPECT_TRUE(uitest::pump_until([&] { return released->load(); }));
}

// Qt's own dialogs speak the interface's language: run through RunQtDialog, a file dialog's
// buttons read in Chinese under language 2052 and in English under 1033.
TEST_F(ModalLoopTest, AQtDialogReadsInTheInterfacesLanguage) {
    QTemporaryDir folder;
    const struct {
        const wchar_t* language;
        QString open;
    } cases[] = {{L"2052", QStringLiteral("打开")}, {L"1033", QStringLiteral("Open")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.language).toStdString());
        CLanguageUI::SetLanguagePath(folder.path().toStdWString().c_str(), c.language);
        QString shown;
        RunQtDialog([&] {
            QFileDialog dialog(nullptr, QString(), folder.path());
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            // Read once the dialog's own loop runs, then cancelled.
            QTimer::singleShot(0, &dialog, [&] {
                if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
                    if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) shown = open->text();
                dialog.reject();
            });
            dialog.exec();
        });
        EXPECT_TRUE(shown.contains(c.open)) << shown.toStdString();
    }
}
