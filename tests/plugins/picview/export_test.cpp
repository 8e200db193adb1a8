#include <QFile>
#include <QImage>
#include <ctime>
#include <gtest/gtest.h>
#include <uilib/clipboard.h>
#include <uitest/ui_driver.h>

#include "picture_files.h"
#include "picview/image_export.h"
#include "picview_fixture.h"

namespace {

// A save dialog that answers `answer` and keeps what it was shown.
struct dialog_answer {
    std::wstring answer;
    std::wstring proposed;
    std::wstring filter;
    int shown = 0;
};

void answer_dialogs_with(dialog_answer& dialog) {
    qel::picview::set_save_dialog(
        [&dialog](QWidget*, const std::wstring& proposed, const std::wstring& filter) {
            ++dialog.shown;
            dialog.proposed = proposed;
            dialog.filter = filter;
            return dialog.answer;
        });
}

void close_menus() {
    for (UiLib::HWND menu : UiLib::FindWindows(L"MenuWnd")) UiLib::CWindowWnd::FromHandle(menu)->Close(2);
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }));
}

}  // namespace

class ExportTest : public PicviewTest {
protected:
    void TearDown() override {
        qel::picview::set_save_dialog(nullptr);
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

TEST_F(ExportTest, SavingCopiesTheFileUnchangedAndACancelChangesNothing) {
    const QString gif = file("moving.gif");
    ASSERT_TRUE(picture_files::write_gif(gif, 20, 10, {0, 1}, {10, 10}));
    ASSERT_TRUE(open_and_wait(gif));
    right_click_picture();
    dialog_answer dialog;
    answer_dialogs_with(dialog);
    dialog.answer = file("kept.gif").toStdWString();
    ASSERT_TRUE(picture_files::write_png(file("kept.gif"), 5, 5, Qt::blue));  // replaced by the save
    window()->OnMenuItemClick(L"menu_cef_msg_save_as");
    EXPECT_EQ(dialog.proposed, L"moving.gif");
    EXPECT_EQ(dialog.filter, L"*.gif");
    EXPECT_EQ(picture_files::read_all(file("kept.gif")), picture_files::read_all(gif))
        << "the animation's bytes";

    dialog.answer.clear();
    const std::string before = picture_files::read_all(file("kept.gif"));
    window()->OnMenuItemClick(L"menu_cef_msg_save_as");
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(picture_files::read_all(file("kept.gif")), before);

    // The toolbar's saving proposes a name of the moment.
    dialog.answer = file("toolbar.gif").toStdWString();
    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_save"));
    ASSERT_EQ(dialog.shown, 3);
    ASSERT_EQ(dialog.proposed.rfind(L"image_", 0), 0u);
    EXPECT_LE(std::abs(std::stoll(dialog.proposed.substr(6)) - static_cast<long long>(now)), 2);
    EXPECT_EQ(picture_files::read_all(file("toolbar.gif")), picture_files::read_all(gif));
}
