// The copied picture as other programs see it: a real X server (xvfb-run) with xclip as the other
// program.
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <uitest/child_program.h>
#include <uitest/ui_driver.h>

#include "picture_files.h"
#include "picview/image_export.h"
#include "picview_fixture.h"

namespace {

// Runs xclip with `args` while the UI loop serves the selection; its standard output.
QByteArray xclip(const std::vector<std::string>& args) {
    // The clipboard's content stays with this process under X11 and is handed over on request. The
    // wait must therefore keep the event loop turning, or xclip would never get its answer.
    uitest::ChildProgram process("xclip", args, "");
    EXPECT_TRUE(process.started()) << "xclip is installed by scripts/install-deps.sh";
    EXPECT_TRUE(process.wait());
    return QByteArray::fromStdString(process.output());
}

// Names the clipboard selection explicitly, as xclip would otherwise read the primary one. The
// type TARGETS asks for the list of formats on offer instead of any content.
QByteArray read_as(const char* type) {
    return xclip({"-o", "-selection", "clipboard", "-t", type});
}

}  // namespace

using ExportX11Test = PicviewTest;

// Copies without the window's menu, straight through the export function. The name holds Chinese
// characters and a space, so the URL matches only if both sides encode it alike.
TEST_F(ExportX11Test, OtherProgramsSeeTheHtmlTheFileAndThePicture) {
    const QString path = file("图片 1.png");
    ASSERT_TRUE(picture_files::write_png(path, 30, 20, Qt::red));
    ASSERT_TRUE(open_and_wait(path));
    ASSERT_TRUE(qel::picview::copy_image_to_clipboard(path.toStdWString()));
    const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
    const QByteArray targets = read_as("TARGETS");
    EXPECT_TRUE(targets.contains("text/html")) << targets.constData();
    EXPECT_TRUE(targets.contains("text/uri-list"));
    EXPECT_TRUE(targets.contains("image/png"));
    EXPECT_TRUE(read_as("text/html").contains("<IMG src=\"" + url + "\">"));
    EXPECT_TRUE(read_as("text/uri-list").contains(url));
    EXPECT_TRUE(read_as("image/png").startsWith("\x89PNG"));

    ASSERT_TRUE(QFile::remove(path));
    // Copying still succeeds without the file; only the picture format drops out of the list.
    ASSERT_TRUE(qel::picview::copy_image_to_clipboard(path.toStdWString()));
    const QByteArray later = read_as("TARGETS");
    EXPECT_TRUE(later.contains("text/html"));
    EXPECT_TRUE(later.contains("text/uri-list"));
    EXPECT_FALSE(later.contains("image/png")) << "a vanished file offers no picture";
}
