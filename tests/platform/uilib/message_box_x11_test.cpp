// The toolkit's message box as a user meets it on a desktop: a real modal dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <uilib/language.h>
#include <uilib/message_box.h>

#include "skin_window.h"
#include "test_folders.h"

using namespace UiLib;

namespace {

using MessageBoxX11Test = UiTest;

// A box whose caller names no button texts reads in the interface's language; the box is answered
// by pressing the button the user reads as "取消".
TEST_F(MessageBoxX11Test, ButtonsWithoutTextsReadInTheInterfacesLanguage) {
    ASSERT_FALSE(MessageBoxW::IsUnattended());
    CLanguageUI::SetLanguagePath(QString(test_folders::source("/resources/language/")).toStdWString().c_str(),
                                 L"2052");
    QStringList seen;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        reader.stop();
        for (QAbstractButton* button : box->buttons()) seen << button->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QString::fromStdWString(L"取消")) button->click();
        if (box->isVisible()) box->reject();
    });
    reader.start(10);
    EXPECT_EQ(MessageBoxW::Show(nullptr, L"确定要退出吗？", L"提示", MessageBoxW::MBB_OKCANCEL),
              MessageBoxW::MBR_SECOND);
    seen.sort();
    EXPECT_EQ(seen, QStringList({QString::fromStdWString(L"取消"), QString::fromStdWString(L"确定")}));
}

}  // namespace
