#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <uitest/ui_driver.h>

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

namespace {

// One label of the kept-shape table: its attributes and the painter's flags they stand for.
struct line_case {
    const wchar_t* text;
    const wchar_t* attributes;
    int flags;
    bool elide;
    int font = 0;
    int height = 30;
};

}  // namespace

// Labels draw their line from a shape kept between paints: the grab equals the painter's own
// drawText of each label's current text, font and place, through text, font and place changes.
TEST_F(GrabTest, ALabelsKeptLineDrawsWhatThePainterDrawsForItsCurrentTextFontAndPlace) {
    const std::vector<line_case> cases = {
        {L"Hello 你好", L"", Qt::AlignLeft | Qt::AlignVCenter, false},
        {L"Centred", L"align=\"center\"", Qt::AlignHCenter | Qt::AlignVCenter, false},
        {L"Right side", L"align=\"right\" valign=\"bottom\"", Qt::AlignRight | Qt::AlignBottom, false},
        {L"trailing   ", L"align=\"right\" valign=\"top\"", Qt::AlignRight | Qt::AlignTop, false},
        {L"  leading", L"align=\"center\"", Qt::AlignHCenter | Qt::AlignVCenter, false},
        {L"研发部 (2000) 一个很长很长很长的名字", L"endellipsis=\"true\"", Qt::AlignLeft | Qt::AlignVCenter, true},
        {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", L"", Qt::AlignLeft | Qt::AlignVCenter, false},
        {L"tall", L"", Qt::AlignLeft | Qt::AlignVCenter, false, 1, 12},
        {L"under_lined", L"", Qt::AlignLeft | Qt::AlignVCenter, false, 2},
        {L"tab\there & more", L"", Qt::AlignLeft | Qt::AlignVCenter, false},
        {L"مرحبا بالعالم", L"align=\"right\"", Qt::AlignRight | Qt::AlignVCenter, false},
    };
    std::wstring skin =
        L"<Window size=\"260,400\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"15\" default=\"true\"/>"
        L"<Font id=\"1\" name=\"WenQuanYi Micro Hei\" size=\"20\" bold=\"true\"/>"
        L"<Font id=\"2\" name=\"WenQuanYi Micro Hei\" size=\"15\" underline=\"true\"/>"
        L"<VerticalLayout bkcolor=\"#FF3366CC\">";
    for (size_t i = 0; i < cases.size(); ++i) {
        skin += L"<Label name=\"l" + std::to_wstring(i) + L"\" text=\"" + cases[i].text +
                L"\" width=\"200\" height=\"" + std::to_wstring(cases[i].height) +
                L"\" textpadding=\"4,0,6,0\" textcolor=\"#FFFFFFFF\" font=\"" + std::to_wstring(cases[i].font) +
                L"\" " + cases[i].attributes + L"/>";
    }
    skin += L"</VerticalLayout></Window>";
    SkinWindow window(skin);
    window.open();
    window.ShowWindow();
    auto label = [&](size_t i) { return window.find<CLabelUI>((L"l" + std::to_wstring(i)).c_str()); };
    auto font_of = [](int index) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(index == 1 ? 20 : 15);
        font.setBold(index == 1);
        font.setUnderline(index == 2);
        return font;
    };
    auto expect_as_painted = [&](const char* step) {
        SCOPED_TRACE(step);
        window.GetPaintManager().UpdateLayout();
        const QImage grabbed = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        QImage expected(grabbed.size(), QImage::Format_ARGB32);
        expected.fill(kBackground);
        QPainter painter(&expected);
        painter.setPen(Qt::white);
        for (size_t i = 0; i < cases.size(); ++i) {
            CLabelUI* shown = label(i);
            const RECT pos = shown->GetPos();
            const QRect box(pos.left + 4, pos.top, pos.right - pos.left - 10, pos.bottom - pos.top);
            painter.setFont(font_of(shown->GetFont()));
            QString text = QString::fromStdWString(shown->GetText().str());
            if (cases[i].elide) text = painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
            painter.save();
            painter.setClipRect(QRect(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top));
            painter.drawText(box, cases[i].flags, text);
            painter.restore();
        }
        painter.end();
        for (size_t i = 0; i < cases.size(); ++i) {
            const RECT pos = label(i)->GetPos();
            int differing = 0;
            for (int y = pos.top; y < pos.bottom; ++y)
                for (int x = pos.left; x < pos.right; ++x) differing += grabbed.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0) << "label " << i << " (" << QString::fromStdWString(cases[i].text).toStdString()
                                    << ")";
        }
    };
    expect_as_painted("first paint");
    expect_as_painted("painted again from the kept shapes");
    label(0)->SetText(L"Changed text");
    label(1)->SetFont(1);
    label(5)->SetText(L"短");
    label(2)->SetFixedWidth(150);
    expect_as_painted("text, font and width changed");
    label(0)->SetText(L"Hello 你好");
    label(1)->SetFont(0);
    expect_as_painted("back to the first text and font");
}
