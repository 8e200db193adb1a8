// The input box's copy as other programs see it: runs on a real X server (xvfb-run) with xclip
// as the other program.
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <uilib/clipboard.h>
#include <uitest/ui_driver.h>

#include "composer_support.h"
#include "talkpane/clipboard_html.h"
#include "talkpane/mention_object.h"
#include "talkpane/richedit_callback.h"
#include "talkpane/util.h"

namespace {

using namespace qel::talkpane;

// Asks for the clipboard as HTML from a separate process. The copy is served by this process,
// whose event loop has to answer xclip's request, so the wait pumps events; a blocking
// waitForFinished here would leave xclip waiting for its answer.
QByteArray xclip_html() {
    QProcess process;
    process.start(QStringLiteral("xclip"),
                  {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                   QStringLiteral("-t"), QStringLiteral("text/html")});
    EXPECT_TRUE(process.waitForStarted(5000)) << "xclip is installed by scripts/install-deps.sh";
    EXPECT_TRUE(uitest::pump_until([&] { return process.state() == QProcess::NotRunning; }, 10000));
    QByteArray out = process.readAllStandardOutput();
    // Still running means the ten seconds ran out: end the process and collect it before the
    // QProcess is destroyed.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    }
    return out;
}

class ComposerX11 : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without the xcb platform the clipboard is not the X server's, and xclip could not see
        // the copy.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
};

TEST_F(ComposerX11, CopiedObjectsReachOtherProgramsAsTheFragment) {
    composer_test::Pictures pictures;
    composer_test::ComposerWindow box;
    CRichEditOleCallback callback{box.edit, {.face_text = [](int) { return std::wstring(L"[smile]"); }}};
    box.edit->SetOleCallback(&callback);
    const std::wstring smile = pictures.png("smile.png", 16, 16, Qt::yellow);
    const std::wstring photo = pictures.png("photo.png", 20, 10);
    box.text(u"ab");
    // The id decides the markup: 3 comes back as data-faceid with the callback's text, while the
    // photo's -1 below leaves a plain IMG.
    box.image(smile, 3);
    insert_mention(box.edit, L"42", L"Bo", false);
    box.image(photo, -1);
    box.edit->SetSelAll();
    box.edit->Copy();

    const std::wstring fragment =
        L"ab<IMG src=\"file://" + smile +
        L"\" data-faceid=\"3\" data-facetext=\"[smile]\"><a id=\"atuser\" atuserid=\"42\" "
        L"atnickname=\"Bo\" href=\"javascript:void(0);\">@Bo</a> <IMG src=\"file://" +
        photo + L"\">";
    // The expected bytes go through the same wrapping functions, so the comparison pins the
    // fragment and not hand-counted header offsets.
    const auto expected = UiLib::HtmlFormatFragment(html_clipboard_block(fragment));
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(xclip_html().toStdString(), *expected);
}

}  // namespace
