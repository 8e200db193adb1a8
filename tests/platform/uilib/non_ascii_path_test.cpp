/*
 * Checks that skins, images and language files are found and read when their folders and names
 * hold Chinese characters. The tests write real files into a temporary folder, point the library
 * at it, and then look at resolved paths, painted pixels or looked-up strings.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// A temporary folder whose own name is Chinese, as user folders of the program's users are.
class ChineseFolder {
public:
    // Uses EXPECT because the fatal ASSERT macros return from the function, which a constructor
    // does not allow.
    ChineseFolder() { EXPECT_TRUE(QDir(base_.path()).mkpath(QStringLiteral("测试"))); }
    // Ends in a slash, so callers append file names directly.
    QString path() const { return base_.path() + QStringLiteral("/测试/"); }
    std::wstring wide() const { return path().toStdWString(); }

private:
    QTemporaryDir base_;
};

}  // namespace

using NonAsciiPathTest = UiTest;

TEST_F(NonAsciiPathTest, SkinAndImageInAChineseFolderAreFoundAndPaint) {
    ChineseFolder folder;
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    ASSERT_TRUE(red.save(folder.path() + QStringLiteral("头像.png"), "PNG"));
    QFile skin(folder.path() + QStringLiteral("窗口.xml"));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("<Window size=\"20,20\"><Control bkimage=\"头像.png\"/></Window>");
    skin.close();
    // Relative names are looked up in this folder from here on: first a relative name, then a full
    // path, then a missing file, which gives an empty result.
    ResourcePathScope scope(folder.wide());

    EXPECT_EQ(CPaintManagerUI::FindResourceFile(L"头像.png").str(), folder.wide() + L"头像.png");
    EXPECT_EQ(CPaintManagerUI::FindResourceFile((folder.wide() + L"窗口.xml").c_str()).str(),
              folder.wide() + L"窗口.xml");
    EXPECT_TRUE(CPaintManagerUI::FindResourceFile(L"无.png").IsEmpty());

    SkinWindow window(L"窗口.xml");
    window.open();
    window.ShowWindow();
    QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(20, 20));
    // The picture is 8 by 8, so red at (10,10) shows it stretched over the 20 by 20 control.
    EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000);
}

TEST(NonAsciiPath, LanguageFilesUnderAChineseFolderAreRead) {
    ChineseFolder root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("中文")));
    QFile file(root.path() + QStringLiteral("中文/主窗口.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Language><Group name=\"main_dlg\"><String key=\"login\">登录</String></Group></Language>");
    file.close();

    CLanguageUI::SetLanguagePath(root.wide().c_str(), L"中文");
    EXPECT_EQ(CLanguageUI::GetString(L"main_dlg", L"login").str(), L"登录");
    // Switching to a language without a folder must not leave the previous language's strings in
    // place.
    CLanguageUI::SetLanguage(L"缺少");
    EXPECT_TRUE(CLanguageUI::GetString(L"main_dlg", L"login").IsEmpty());
}
