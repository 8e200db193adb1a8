#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <uitest/ui_driver.h>

#include "kept_line_check.h"
#include "skin_window.h"

using namespace UiLib;

namespace {

constexpr QRgb kBackground = 0xFF3366CC;

// Pixels of `area` that differ from the background: the drawn text.
int ink(const QImage& image, const RECT& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += image.pixel(x, y) != kBackground;
        }
    }
    return count;
}

// `text` drawn alone with `font`.
QImage drawn(const QFont& font, const QString& text) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// Every character has a glyph of its own in the font: ink alone would also pass the boxes a
// font draws for characters it lacks.
::testing::AssertionResult has_glyphs(const QFont& font, const QString& text) {
    QFontMetrics metrics(font);
    const QImage missing = drawn(font, QString(QChar(0x0378)));  // unassigned: the missing-glyph box
    for (QChar ch : text) {
        if (!metrics.inFontUcs4(ch.unicode())) {
            return ::testing::AssertionFailure()
                   << "no glyph for U+" << std::hex << static_cast<unsigned>(ch.unicode());
        }
        if (drawn(font, QString(ch)) == missing) {
            return ::testing::AssertionFailure()
                   << "U+" << std::hex << static_cast<unsigned>(ch.unicode()) << " drawn as a box";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

using GrabTest = UiTest;

TEST_F(GrabTest, GrabbedWindowShowsItsTextChineseIncludedOnItsBackground) {
    SkinWindow window(
        L"<Window size=\"240,100\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"20\"/>"
        L"<VerticalLayout bkcolor=\"#FF3366CC\">"
        L"<Label name=\"zh\" text=\"中文界面测试\" font=\"0\" textcolor=\"#FFFFFFFF\" height=\"40\"/>"
        L"<Label name=\"en\" text=\"Hello\" font=\"0\" textcolor=\"#FFFFFFFF\" height=\"40\"/>"
        L"<Label name=\"empty\"/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();

    // Private to this run: copies of the suite running side by side must not read each other's file.
    QTemporaryDir folder;
    const QString path = folder.filePath("grab.png");
    ASSERT_TRUE(uitest::grab_png(window, path.toStdString()));
    QImage image(path);
    ASSERT_EQ(image.size(), QSize(240, 100));
    image = image.convertToFormat(QImage::Format_ARGB32);

    EXPECT_EQ(image.pixel(2, 98), kBackground);
    EXPECT_EQ(image.pixel(237, 2), kBackground);
    EXPECT_GT(ink(image, window.find<CLabelUI>(L"zh")->GetPos()), 200);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(20);
    EXPECT_TRUE(has_glyphs(font, QStringLiteral("中文界面测试")));
    EXPECT_GT(ink(image, window.find<CLabelUI>(L"en")->GetPos()), 100);
    EXPECT_EQ(ink(image, window.find<CLabelUI>(L"empty")->GetPos()), 0);
}

TEST_F(GrabTest, EndEllipsisCutsALongLineWithDotsInsideItsPadding) {
    const std::wstring long_text(40, L'W');
    SkinWindow window(
        L"<Window size=\"400,80\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"16\"/>"
        L"<VerticalLayout bkcolor=\"#FF3366CC\">"
        L"<Label name=\"cut\" text=\"" +
        long_text +
        L"\" width=\"250\" height=\"40\" "
        L"textpadding=\"10,0,10,0\" endellipsis=\"true\" textcolor=\"#FFFFFFFF\"/>"
        L"<Label name=\"clipped\" text=\"" +
        long_text +
        L"\" width=\"250\" height=\"40\" "
        L"textpadding=\"10,0,10,0\" textcolor=\"#FFFFFFFF\"/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    for (const wchar_t* name : {L"cut", L"clipped"}) {
        SCOPED_TRACE(testing::Message() << name);
        const RECT pos = window.find<CLabelUI>(name)->GetPos();
        EXPECT_EQ(ink(image, RECT{pos.right - 10, pos.top, 400, pos.bottom}), 0)
            << "nothing past the padding";
    }
    const RECT cut = window.find<CLabelUI>(L"cut")->GetPos();
    const RECT clipped = window.find<CLabelUI>(L"clipped")->GetPos();
    // The last glyph cell: three small dots instead of the part of a W that fits.
    const int dots = ink(image, RECT{cut.right - 22, cut.top, cut.right - 10, cut.bottom});
    const int w_part = ink(image, RECT{clipped.right - 22, clipped.top, clipped.right - 10, clipped.bottom});
    EXPECT_GT(dots, 0);
    EXPECT_LT(dots * 2, w_part);
    window.find<CLabelUI>(L"cut")->SetAttribute(L"endellipsis", L"false");
    EXPECT_EQ(window.find<CLabelUI>(L"cut")->GetTextStyle() & DT_END_ELLIPSIS, 0u);
}

// Labels draw their line from a shape kept between paints: the grab equals the painter's own
// drawText of each label's current text, font and place, through text, font and place changes.
TEST_F(GrabTest, ALabelsKeptLineDrawsWhatThePainterDrawsForItsCurrentTextFontAndPlace) {
    expect_kept_lines_drawn_as_painted();
}

// Alignment values are words separated by any white space; later words win, unknown ones are
// passed over; "center" is horizontal for align and vertical for valign.
TEST_F(GrabTest, AlignmentWordsSetTheirBitsInTheOrderGiven) {
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        UINT style;
    } cases[] = {
        {L"align", L"right", DT_RIGHT},
        {L"align", L"  center\tbottom ", DT_CENTER | DT_BOTTOM},
        {L"align", L"right left", DT_LEFT},
        {L"align", L"middle right", DT_RIGHT},
        {L"valign", L"center", DT_VCENTER},
        {L"valign", L"\nbottom\r\ntop", 0},
        {L"valign", L"", 0},
    };
    for (const auto& c : cases) {
        CLabelUI label;
        label.SetTextStyle(0);
        label.SetAttribute(c.name, c.value);
        EXPECT_EQ(label.GetTextStyle(), c.style) << QString::fromWCharArray(c.value).toStdString();
    }
}
