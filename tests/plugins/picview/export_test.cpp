/*
 * Checks how the shown picture leaves the viewer, as clipboard content and as a saved file.
 * Copying is checked against the exact bytes and offsets of the HTML block, then against the file
 * list and the bitmap. Saving goes through the real menu or toolbar button and a scripted answer
 * to the file dialog, which also records what the dialog proposed. The saving steps build on each
 * other: the folder chosen in the first one is the starting folder expected in the second.
 */
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <uilib/clipboard.h>
#include <uilib/file_dialog.h>
#include <uilib/menu.h>
#include <uitest/file_dialog_answer.h>
#include <uitest/ui_driver.h>

#include "picture_files.h"
#include "picview/image_export.h"
#include "picview_fixture.h"

namespace {

namespace fs = std::filesystem;

// Finds the menus by their window class and waits until none is left, because a window may still
// be listed after Close until the event loop has run.
void close_menus() {
    for (UiLib::HWND menu : UiLib::FindWindows(L"MenuWnd")) UiLib::CWindowWnd::FromHandle(menu)->Close(2);
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }));
}

}  // namespace

// Runs the picture viewer's fixture with menus cleared away around each use.
class ExportTest : public PicviewTest {
protected:
    // TearDown also runs after a failed ASSERT, so a menu left open by a test that stopped halfway
    // does not reach the next one. The menus go before the base fixture is taken down.
    void TearDown() override {
        close_menus();
        PicviewTest::TearDown();
    }
    // Right-clicks the shown picture (the menu keeps its path) and closes the menu again.
    void right_click_picture() {
        const UiLib::RECT view = image_ctrl()->GetPos();
        uitest::right_click_at(*window(), {(view.left + view.right) / 2, (view.top + view.bottom) / 2});
        close_menus();
    }
};

// The two Chinese characters become their six UTF-8 bytes and the space becomes %20. The quotes
// must become %22, since a bare one would end the src attribute early.
TEST_F(ExportTest, TheFragmentNamesTheFileAsAnEncodedUrl) {
    EXPECT_EQ(qel::picview::image_html_fragment(L"/tmp/图片 \"a\".png"),
              "<IMG src=\"file:///tmp/%E5%9B%BE%E7%89%87%20%22a%22.png\">");
}

TEST_F(ExportTest, CopyingOffersTheBlockTheFileAndThePictureAndEmptiesTheMenuPath) {
    const QString path = file("图片.png");
    ASSERT_TRUE(picture_files::write_png(path, 30, 20, Qt::red));
    ASSERT_TRUE(open_and_wait(path));
    right_click_picture();
    ASSERT_EQ(window()->menu_image_path(), path.toStdWString());
    // The handler is called directly, although the menu is closed already: it works from the path
    // kept at the right click. Copying uses that path up, so the second copy below needs a right
    // click of its own.
    window()->OnMenuItemClick(L"menu_cef_msg_copy");
    EXPECT_TRUE(window()->menu_image_path().empty());

    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::CDataObject offered;
    ASSERT_TRUE(UiLib::GetClipboardDataObject(offered));
    UiLib::CloseClipboard();
    const std::string fragment = qel::picview::image_html_fragment(path.toStdWString());
    const auto block = offered.GetHtmlBlock();
    ASSERT_TRUE(block.has_value());
    const size_t n = fragment.size();
    // Offsets count bytes from the start of the block. The fragment part begins at 286 and holds
    // <DIV> (5), the n bytes and </DIV> (6), so it ends at 286 + 5 + n + 6 = 297 + n; another 33
    // bytes close the document at 330 + n. For n = 56 that gives 353 and 386. Padding to nine
    // digits keeps the header's length the same for every n, so the two start offsets can be
    // constants.
    const std::string expected_header = "Version:1.0\r\nStartHTML:000000174\r\nEndHTML:" +
                                        QString("%1").arg(330 + n, 9, 10, QChar('0')).toStdString() +
                                        "\r\nStartFragment:000000286\r\nEndFragment:" +
                                        QString("%1").arg(297 + n, 9, 10, QChar('0')).toStdString() + "\r\n";
    EXPECT_EQ(block->substr(0, expected_header.size()), expected_header);
    EXPECT_EQ(block->size(), 330 + n);
    EXPECT_EQ(block->substr(286, 5 + n), "<DIV>" + fragment);
    EXPECT_EQ(offered.GetFiles(), std::vector<std::wstring>{path.toStdWString()});
    const auto bitmap = offered.GetBitmap();
    ASSERT_TRUE(bitmap.has_value());

    // A picture whose file went: the block and the file, no picture.
    ASSERT_TRUE(QFile::remove(path));
    right_click_picture();
    window()->OnMenuItemClick(L"menu_cef_msg_copy");
    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::CDataObject later;
    ASSERT_TRUE(UiLib::GetClipboardDataObject(later));
    UiLib::CloseClipboard();
    EXPECT_TRUE(later.GetHtmlBlock().has_value());
    EXPECT_EQ(later.GetFiles().size(), 1u);
    EXPECT_FALSE(later.GetBitmap().has_value());
}

// Saving from the drawn menu (另存为) and from the toolbar: Qt's save dialog in the interface's
// language, first in the user's Pictures folder, then where the last picture went; the menu
// proposes the picture's own name, or a name of the moment for a stored hash name, the toolbar a
// name of the moment. The file is copied unchanged; a cancel changes nothing.
TEST_F(ExportTest, SavingCopiesTheFileUnchangedAndACancelChangesNothing) {
    const QString gif = file("moving.gif");
    ASSERT_TRUE(picture_files::write_gif(gif, 20, 10, {0, 1}, {10, 10}));
    // A name of 32 hexadecimal digits in mixed case, the kind that must not be proposed to the
    // user.
    const QString hashed = file("0123456789abcdef0123456789ABCDEF.png");
    ASSERT_TRUE(picture_files::write_png(hashed, 30, 20, Qt::red));
    const fs::path pictures = folder_.path() / "pictures";
    const fs::path into = folder_.path() / "saved";
    fs::create_directories(pictures);
    fs::create_directories(into);
    // Points the user's Pictures folder at the test's own directory. The temporary stream closes
    // at the end of this statement, so the file is complete before a dialog reads it.
    std::ofstream(config_home_.path() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    // The first dialog is expected to open in Pictures, which holds only while no last used folder
    // is known.
    UiLib::SetFileDialogFolderStore({});
    // Accepts image_, eight digits, an underscore and six digits, with .png or no extension at
    // all.
    const QRegularExpression of_the_moment(QStringLiteral("^image_\\d{8}_\\d{6}(\\.png)?$"));

    // The drawn menu of the shown picture, its entry clicked as a user does.
    const auto save_from_menu = [&] {
        const UiLib::RECT view = image_ctrl()->GetPos();
        uitest::right_click_at(*window(), {(view.left + view.right) / 2, (view.top + view.bottom) / 2});
        ASSERT_TRUE(uitest::pump_until([] { return !UiLib::FindWindows(L"MenuWnd").empty(); }));
        auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindows(L"MenuWnd").front()));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(uitest::click(*menu, menu->GetPaintManager(), L"menu_cef_msg_save_as"));
    };

    ASSERT_TRUE(open_and_wait(hashed));
    {
        // The answer has to exist before the menu entry is clicked, so that it is ready when the
        // dialog appears.
        uitest::file_dialog_answer answer(into, {"first.png"});
        save_from_menu();
        ASSERT_TRUE(uitest::pump_until([&] { return answer.shown; }));
        EXPECT_EQ(answer.seen.title, QStringLiteral("另存为"));
        EXPECT_TRUE(answer.seen.buttons.join(' ').contains(QStringLiteral("保存"))) << answer.seen.buttons.join(' ').toStdString();
        // Both sides are compared as canonical paths, since a temporary folder may be reached
        // through a symbolic link.
        EXPECT_EQ(answer.seen.folder, fs::canonical(pictures));
        EXPECT_TRUE(of_the_moment.match(answer.seen.name).hasMatch()) << answer.seen.name.toStdString();
        EXPECT_EQ(answer.seen.filters, QStringList{QStringLiteral("*.png (*.png)")});
    }
    EXPECT_EQ(picture_files::read_all(QString::fromStdString((into / "first.png").string())), picture_files::read_all(hashed));
    close_menus();

    ASSERT_TRUE(open_and_wait(gif));
    const QString kept = QString::fromStdString((into / "kept.gif").string());
    // A different picture under the chosen name, so equal bytes afterwards prove that the old
    // content was replaced as a whole.
    ASSERT_TRUE(picture_files::write_png(kept, 5, 5, Qt::blue));  // replaced by the save
    {
        uitest::file_dialog_answer answer(into, {"kept.gif"});
        save_from_menu();
        ASSERT_TRUE(uitest::pump_until([&] { return answer.shown; }));
        EXPECT_EQ(answer.seen.folder, fs::canonical(into)) << "the folder last used";
        EXPECT_EQ(answer.seen.name, QStringLiteral("moving.gif"));
        EXPECT_EQ(answer.seen.filters, QStringList{QStringLiteral("*.gif (*.gif)")});
    }
    EXPECT_EQ(picture_files::read_all(kept), picture_files::read_all(gif)) << "the animation's bytes";
    close_menus();

    const std::string before = picture_files::read_all(kept);
    {
        // An empty list of names makes the answer a cancel. The target still holds the earlier
        // save, and its bytes must stay as they are.
        uitest::file_dialog_answer cancelled(into, {});
        save_from_menu();
        ASSERT_TRUE(uitest::pump_until([&] { return cancelled.shown; }));
    }
    EXPECT_EQ(picture_files::read_all(kept), before);
    close_menus();

    // The toolbar's saving proposes a name of the moment; the dialog adds the extension.
    {
        uitest::file_dialog_answer answer(into, {"toolbar"});
        ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_save"));
        ASSERT_TRUE(uitest::pump_until([&] { return answer.shown; }));
        // The shown picture is the animation, and the pattern knows no .gif, so the proposed name
        // has to come without an extension here.
        EXPECT_TRUE(of_the_moment.match(answer.seen.name).hasMatch()) << answer.seen.name.toStdString();
    }
    EXPECT_EQ(picture_files::read_all(QString::fromStdString((into / "toolbar.gif").string())), picture_files::read_all(gif));
}
