/*
 * Compares the labels UiLib paints with what QPainter draws itself, pixel by pixel. A table of
 * cases is turned into one skin with a label per case; after each change the window is grabbed and
 * a second picture is drawn from the labels' current text, font and position, with alignment and
 * cutting taken from the table. The steps run in order on the same window, so a line kept from an
 * earlier paint shows as differing pixels if it is reused wrongly.
 */
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

namespace {

// One label of the kept-shape table: its attributes and the painter's flags they stand for.
struct line_case {
    const wchar_t* text;
    const wchar_t* attributes;
    // Must describe the same placement as attributes, including the default: with no attribute a
    // label is expected left-aligned and vertically centred.
    int flags;
    bool elide;
    int font = 0;
    int height = 30;
};

// Labels of a table of texts, alignments and fonts, painted, painted again, changed and changed
// back: each time every label's pixels equal QPainter::drawText's of its current text, font and
// place, at the scale the process paints at.
void expect_kept_lines_drawn_as_painted() {
    using namespace UiLib;
    // Same colour as the skin's bkcolor; a difference would make every uncovered pixel count as
    // wrong.
    constexpr QRgb kBackground = 0xFF3366CC;
    // Labels 0, 1, 2 and 5 are changed by index further down, so their places in the table matter.
    // Heights of 12, 14 and 16 with the 20-pixel font make tall glyphs meet the label's edge. All
    // heights add up to 372 of the window's 480.
    const std::vector<line_case> cases = {
        {L"Hello 你好", L"", Qt::AlignLeft | Qt::AlignVCenter, false},
        {L"Centred", L"align=\"center\"", Qt::AlignHCenter | Qt::AlignVCenter, false},
        {L"Right side", L"align=\"right\" valign=\"bottom\"", Qt::AlignRight | Qt::AlignBottom, false},
        {L"trailing   ", L"align=\"right\" valign=\"top\"", Qt::AlignRight | Qt::AlignTop, false},
        {L"  leading", L"align=\"center\"", Qt::AlignHCenter | Qt::AlignVCenter, false},
        {L"研发部 (2000) 一个很长很长很长的名字", L"endellipsis=\"true\"", Qt::AlignLeft | Qt::AlignVCenter, true},
        {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", L"", Qt::AlignLeft | Qt::AlignVCenter, false},
        {L"jWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWj", L"align=\"right\"", Qt::AlignRight | Qt::AlignVCenter, false},
        {L"tall", L"", Qt::AlignLeft | Qt::AlignVCenter, false, 1, 12},
        {L"jÅgy fj", L"valign=\"top\"", Qt::AlignLeft | Qt::AlignTop, false, 1, 14},
        {L"ƒjÅgy", L"align=\"right\" valign=\"bottom\"", Qt::AlignRight | Qt::AlignBottom, false, 1, 16},
        {L"under_lined", L"", Qt::AlignLeft | Qt::AlignVCenter, false, 2},
        {L"tab\there & more", L"", Qt::AlignLeft | Qt::AlignVCenter, false},
        {L"مرحبا بالعالم", L"align=\"right\"", Qt::AlignRight | Qt::AlignVCenter, false},
    };
    std::wstring skin =
        L"<Window size=\"260,480\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"15\" default=\"true\"/>"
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
        // Settles changed widths before the grab, so that the positions read below are those in
        // the picture.
        window.GetPaintManager().UpdateLayout();
        const QImage grabbed = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        // Positions are logical and pixels are not: at scale 2 a label from y 30 to 60 fills rows
        // 60 to 119. The loops below rely on a whole-number scale.
        const int scale = qRound(grabbed.devicePixelRatio());
        QImage expected(grabbed.size(), QImage::Format_ARGB32);
        expected.setDevicePixelRatio(grabbed.devicePixelRatio());
        expected.fill(kBackground);
        QPainter painter(&expected);
        painter.setPen(Qt::white);
        for (size_t i = 0; i < cases.size(); ++i) {
            CLabelUI* shown = label(i);
            const RECT pos = shown->GetPos();
            // Takes off the textpadding of 4 on the left and 6 on the right: a 200-wide label
            // leaves 190 for text.
            const QRect box(pos.left + 4, pos.top, pos.right - pos.left - 10, pos.bottom - pos.top);
            painter.setFont(font_of(shown->GetFont()));
            QString text = QString::fromStdWString(shown->GetText().str());
            if (cases[i].elide) text = painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
            painter.save();
            // Clips to the whole label and not to the text box, so overlong text may run into the
            // padding but no further.
            painter.setClipRect(QRect(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top));
            painter.drawText(box, cases[i].flags, text);
            painter.restore();
        }
        painter.end();
        for (size_t i = 0; i < cases.size(); ++i) {
            const RECT pos = label(i)->GetPos();
            int differing = 0;
            for (int y = pos.top * scale; y < pos.bottom * scale; ++y)
                for (int x = pos.left * scale; x < pos.right * scale; ++x)
                    differing += grabbed.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0) << "label " << i << " (" << QString::fromStdWString(cases[i].text).toStdString()
                                    << ")";
        }
        // No glyph reaches beyond its label: the labels' own clips, set only where the ink
        // would cross them, keep every other pixel as the painter's clipped text leaves it.
        int differing = 0;
        for (int y = 0; y < grabbed.height(); ++y)
            for (int x = 0; x < grabbed.width(); ++x) differing += grabbed.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels of the window";
    };
    expect_as_painted("first paint");
    expect_as_painted("painted again from the kept shapes");
    label(0)->SetText(L"Changed text");
    label(1)->SetFont(1);
    label(5)->SetText(L"短");
    // The text is right-aligned, so a narrower box must shift it: its right end goes from 194 to
    // 144 within the label.
    label(2)->SetFixedWidth(150);
    expect_as_painted("text, font and width changed");
    // Labels 2 and 5 keep their changes; only the first two return to an earlier state.
    label(0)->SetText(L"Hello 你好");
    label(1)->SetFont(0);
    expect_as_painted("back to the first text and font");
    // A cut label as wide as its text, a pixel narrower and wider, and a text ending in spaces:
    // the kept line and the painter's cut agree on what fits.
    for (const wchar_t* text : {L"研发部 (2000) Wj", L"ends in spaces    "}) {
        label(5)->SetText(text);
        const qreal width = QFontMetricsF(font_of(0)).horizontalAdvance(QString::fromWCharArray(text));
        // Around a width of 101.4 these are 100, 101, 102 and 103; a whole width such as 96 gives
        // 95, 96, 96 and 97.
        for (const int box : {qFloor(width) - 1, qFloor(width), qCeil(width), qCeil(width) + 1}) {
            // The 10 added is the padding, so box is the room the text really has.
            label(5)->SetFixedWidth(box + 10);
            expect_as_painted(("cut at " + std::to_string(box) + " of " + std::to_string(width)).c_str());
        }
    }
}

}  // namespace
