// The clipboard as other programs see it: runs on a real X server (xvfb-run) with xclip as the
// other program.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <uilib/clipboard.h>
#include <uitest/ui_driver.h>

#include "rich_edit_support.h"

using namespace UiLib;

namespace {

// Runs xclip with `args` while the UI loop serves the selection; its standard output.
QByteArray xclip(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral("xclip"), args);
    EXPECT_TRUE(process.waitForStarted(5000)) << "xclip is installed by scripts/install-deps.sh";
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    EXPECT_TRUE(uitest::pump_until([&] { return process.state() == QProcess::NotRunning; }, 10000));
    QByteArray out = process.readAllStandardOutput();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    }
    return out;
}

QByteArray read_as(const char* type) {
    return xclip({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                  QStringLiteral("-t"), QLatin1String(type)});
}

class ClipboardX11Test : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
};

}  // namespace

TEST_F(ClipboardX11Test, ACopiedBlockReadsBackInProcessAndAsHtmlElsewhere) {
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

TEST_F(ClipboardX11Test, AnotherProgramsHtmlComesInABlockWithTrueOffsets) {
    // xclip serves the selection until it answers one request.
    QProcess owner;
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QStringLiteral("text/html"), QStringLiteral("-quiet")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.write("<p>from <b>xclip</b></p>");
    owner.closeWriteChannel();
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
    ASSERT_TRUE(block);
    EXPECT_EQ(HtmlFormatFragment(*block), "<DIV><p>from <b>xclip</b></p></DIV>");
    owner.kill();
    owner.waitForFinished(2000);
}
