// The clipboard as other programs see it: runs on a real X server (xvfb-run) with xclip as the
// other program.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <uilib/clipboard.h>
#include <uitest/child_program.h>
#include <uitest/ui_driver.h>

#include "rich_edit_support.h"

using namespace UiLib;

namespace {

// Runs xclip with `args` while the UI loop serves the selection; its standard output.
QByteArray xclip(const std::vector<std::string>& args, const std::string& input = {}) {
    // The child's request is answered by this process, so the wait has to keep the UI loop
    // running. Simply blocking would leave xclip without a reply.
    uitest::ChildProgram process("xclip", args, input);
    EXPECT_TRUE(process.started()) << "xclip is installed by scripts/install-deps.sh";
    EXPECT_TRUE(process.wait());
    return QByteArray::fromStdString(process.output());
}

// Asks the clipboard's owner for one target type, so each call sees a single format as another
// program would.
QByteArray read_as(const char* type) {
    return xclip({"-o", "-selection", "clipboard", "-t", type});
}

class ClipboardX11Test : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // On another Qt platform the clipboard would not be an X selection, and xclip would have
        // nothing to read.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
};

}  // namespace

TEST_F(ClipboardX11Test, ACopiedBlockReadsBackInProcessAndAsHtmlElsewhere) {
    // The three escaped bytes are the UTF-8 form of U+4E2D, the character used in the text below.
    const std::string fragment = "ab<IMG src=\"file:///tmp/p.png\" data-faceid=\"3\">\xE4\xB8\xAD";
    const std::string block = MakeHtmlFormatBlock(fragment);
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardHtml(block));
    ASSERT_TRUE(SetClipboardText(u"ab\u4E2D"));
    ASSERT_TRUE(CloseClipboard());

    CDataObject data;
    ASSERT_TRUE(OpenClipboard());
    GetClipboardDataObject(data);
    CloseClipboard();
    // In process the whole block comes back with its header, while other programs get only the
    // fragment without offsets.
    EXPECT_EQ(data.GetHtmlBlock(), block);

    EXPECT_EQ(read_as("text/html").toStdString(), "<DIV>" + fragment + "</DIV>");
    EXPECT_EQ(QString::fromUtf8(read_as("UTF8_STRING")), QStringLiteral("ab\u4E2D"));
}

TEST_F(ClipboardX11Test, ACopiedPictureIsAPngElsewhere) {
    PictureFiles pictures;
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardBitmapFile(pictures.png("pic.png", 9, 4)));
    ASSERT_TRUE(CloseClipboard());
    const QImage image = QImage::fromData(read_as("image/png"), "PNG");
    EXPECT_EQ(image.size(), QSize(9, 4));
}

TEST_F(ClipboardX11Test, ACopiedFileIsOneAddressForOtherProgramsAndFileManagers) {
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardFiles({L"/tmp/a b/中.txt"}));
    ASSERT_TRUE(CloseClipboard());
    // The space and the three bytes of the character are percent-encoded, and the slashes stay as
    // they are.
    const QByteArray address = "file:///tmp/a%20b/%E4%B8%AD.txt";
    // Lines of a URI list end in CRLF, hence the trimming. The file managers' format below is
    // compared exactly: the verb, one line feed and the address, with nothing after it.
    EXPECT_EQ(read_as("text/uri-list").trimmed(), address);
    EXPECT_EQ(read_as("x-special/gnome-copied-files"), "copy\n" + address);
}

TEST_F(ClipboardX11Test, AnotherProgramsHtmlComesInABlockWithTrueOffsets) {
    // xclip serves the selection until it answers one request.
    uitest::ChildProgram owner("xclip", {"-i", "-selection", "clipboard", "-t", "text/html", "-quiet"},
                               "<p>from <b>xclip</b></p>");
    ASSERT_TRUE(owner.started());
    // Another process takes over the selection at its own pace, so its HTML must be seen here
    // before the clipboard is opened and read.
    ASSERT_TRUE(uitest::pump_until(
        [] {
            return QGuiApplication::clipboard()->mimeData() &&
                   QGuiApplication::clipboard()->mimeData()->hasHtml();
        },
        10000));

    CDataObject data;
    ASSERT_TRUE(OpenClipboard());
    GetClipboardDataObject(data);
    CloseClipboard();
    const auto block = data.GetHtmlBlock();
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(block);
    EXPECT_EQ(HtmlFormatFragment(*block), "<DIV><p>from <b>xclip</b></p></DIV>");
    // Ends the child explicitly, so that it does not go on owning the selection.
    owner.kill();
}
