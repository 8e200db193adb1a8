// Fills nobody sees are left out: a container's background under children that cover it with
// opaque colour, and the background Qt fills under a window its controls cover. Each step below
// changes what covers what and checks every part of the window shows what it would with every
// fill made.
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kHalfGreen = 0x8000FF00;
constexpr DWORD kYellow = 0xFFFFFF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A plug-in's control may paint anything: this one paints nothing of its own background.
class Blank : public CContainerUI {
public:
    void DoPaint(QPainter&, const RECT&) override {}
};

// A plug-in's control painting beyond its rectangle: its container's view still bounds it.
class Spill : public CControlUI {
public:
    void DoPaint(QPainter& painter, const RECT&) override {
        const RECT rc = GetPos();
        painter.fillRect(QRect(rc.left - 10, rc.top - 10, rc.right - rc.left + 20, rc.bottom - rc.top + 20),
                         QColor::fromRgba(kYellow));
    }
};

// `over` drawn over `under`, as the painter blends them.
QRgb blended(DWORD over, DWORD under) {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(QColor::fromRgba(under));
    QPainter(&pixel).fillRect(0, 0, 1, 1, QColor::fromRgba(over));
    return pixel.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
}

struct probe {
    POINT at;
    std::function<QRgb()> colour;
};

}  // namespace

using CoverTest = UiTest;

TEST_F(CoverTest, EveryPartShowsWhatItsFillsMakeWhileChildrenCoverAndStopCoveringIt) {
    // 100 x 60: "body" (red) holds "a" (green, 50 wide) and "b" (blue, the rest).
    SkinWindow window(
        L"<Window size=\"100,60\"><VerticalLayout><HorizontalLayout name=\"body\" bkcolor=\"#FFFF0000\">"
        L"<VerticalLayout name=\"a\" width=\"50\" bkcolor=\"#FF00FF00\"/><VerticalLayout name=\"b\" "
        L"bkcolor=\"#FF0000FF\"/></HorizontalLayout></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* body = window.find<CHorizontalLayoutUI>(L"body");
    auto* a = window.find<CVerticalLayoutUI>(L"a");
    auto* b = window.find<CVerticalLayoutUI>(L"b");
    const QRgb qt_background = window.GetWidget()->palette().color(QPalette::Window).rgba();
    DWORD a_colour = kGreen, b_colour = kBlue, body_colour = kRed;
    bool b_shown = true, body_shown = true;
    const auto colour_at_a = [&] {
        if (!body_shown) return qt_background;
        const QRgb under = body_colour ? blended(body_colour, qt_background) : qt_background;
        return a_colour ? blended(a_colour, under) : under;
    };
    const auto colour_at_b = [&] {
        if (!body_shown) return qt_background;
        const QRgb under = body_colour ? blended(body_colour, qt_background) : qt_background;
        return b_shown && b_colour ? blended(b_colour, under) : under;
    };
    const std::vector<probe> probes = {{{10, 10}, colour_at_a}, {{49, 59}, colour_at_a}, {{50, 0}, colour_at_b},
                                       {{99, 59}, colour_at_b}};
    struct step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<step> steps = {
        {"both children opaque", [] {}},
        {"b hidden", [&] { b->SetVisible(b_shown = false); }},
        {"b shown, a half transparent", [&] {
             b->SetVisible(b_shown = true);
             a->SetBkColor(a_colour = kHalfGreen);
         }},
        {"a without colour", [&] { a->SetBkColor(a_colour = 0); }},
        {"nothing coloured", [&] {
             b->SetBkColor(b_colour = 0);
             body->SetBkColor(body_colour = 0);
         }},
        {"colours back", [&] {
             a->SetBkColor(a_colour = kGreen);
             b->SetBkColor(b_colour = kBlue);
             body->SetBkColor(body_colour = kRed);
         }},
        {"body hidden", [&] { body->SetVisible(body_shown = false); }},
        {"body shown", [&] { body->SetVisible(body_shown = true); }},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Twice: the first paint after a change may still follow the marks of the one before.
        for (int paint = 0; paint < 2; ++paint) {
            const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
            for (const probe& p : probes)
                EXPECT_EQ(image.pixel(p.at.x, p.at.y), p.colour())
                    << "at " << p.at.x << "," << p.at.y << ", paint " << paint;
        }
    }
}

TEST_F(CoverTest, AWindowsFirstPaintShowsItsBackgroundWhereverItsControlsLeaveItUncovered) {
    // Painted first into an image of another colour: Qt fills nothing under a window taken as
    // covered, so what the controls leave (a 20-pixel red strip on top, the rest bare) is the
    // paint's own to fill.
    constexpr QRgb kMagenta = 0xFFFF00FF;
    struct window_case {
        const wchar_t* skin;
        QRgb top, bottom;
    };
    SkinWindow probe_palette(L"<Window size=\"10,10\"><VerticalLayout/></Window>");
    probe_palette.open();
    const QRgb qt_background = probe_palette.GetWidget()->palette().color(QPalette::Window).rgba();
    const window_case cases[] = {
        {L"<Window size=\"100,60\"><VerticalLayout><HorizontalLayout height=\"20\" bkcolor=\"#FFFF0000\"/>"
         L"</VerticalLayout></Window>",
         kRed, qt_background},
        {L"<Window size=\"100,60\"><VerticalLayout bkcolor=\"#FF0000FF\"><HorizontalLayout height=\"20\" "
         L"bkcolor=\"#FFFF0000\"/></VerticalLayout></Window>",
         kRed, kBlue},
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.skin).toStdString());
        SkinWindow window(c.skin);
        window.open();
        window.ShowWindow();
        QImage image(100, 60, QImage::Format_ARGB32);
        image.fill(kMagenta);
        window.GetWidget()->render(&image);
        EXPECT_EQ(image.pixel(50, 10), c.top);
        EXPECT_EQ(image.pixel(0, 20), c.bottom);
        EXPECT_EQ(image.pixel(99, 59), c.bottom);
    }
}

TEST_F(CoverTest, AControlOfAnotherClassNeitherCoversItsContainerNorPaintsOutsideItsView) {
    // "body" (red) is all taken by a plug-in container meant to be green that paints nothing;
    // "box" (red, inset 10) holds a plug-in control painting 10 pixels around itself, at the
    // right edge of the box's view.
    SkinWindow window(
        L"<Window size=\"100,120\"><VerticalLayout bkcolor=\"#FF0000FF\"><HorizontalLayout name=\"body\" "
        L"height=\"60\" bkcolor=\"#FFFF0000\"/><HorizontalLayout name=\"box\" bkcolor=\"#FFFF0000\" "
        L"inset=\"10,10,10,10\"><Control width=\"40\"/></HorizontalLayout></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* blank = new Blank;
    blank->SetBkColor(kGreen);
    window.find<CHorizontalLayoutUI>(L"body")->Add(blank);
    auto* spill = new Spill;
    window.find<CHorizontalLayoutUI>(L"box")->Add(spill);
    window.GetPaintManager().UpdateLayout();
    ASSERT_EQ(blank->GetPos(), (RECT{0, 0, 100, 60}));
    ASSERT_EQ(spill->GetPos(), (RECT{50, 70, 90, 110}));
    for (int paint = 0; paint < 2; ++paint) {
        const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(30, 30), kRed) << "the blank control's container shows under it";
        EXPECT_EQ(image.pixel(45, 90), kYellow) << "a control may paint beyond itself within the view";
        EXPECT_EQ(image.pixel(89, 109), kYellow);
        EXPECT_EQ(image.pixel(95, 90), kRed) << "not beyond the view's right edge";
        EXPECT_EQ(image.pixel(60, 65), kRed) << "nor above its top";
    }
}

namespace {

// A plug-in's control noting the painter's font and pen it is given.
class FontNote : public CControlUI {
public:
    void DoPaint(QPainter& painter, const RECT&) override {
        font = painter.font();
        pen = painter.pen();
    }
    QFont font;
    QPen pen;
};

// The colours of the window's pixels in `area` other than `background`.
int stray_pixels(const QImage& image, const QRect& area, QRgb background) {
    int stray = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) stray += image.pixel(x, y) != background;
    return stray;
}

}  // namespace

TEST_F(CoverTest, AToolkitControlPaintingWithoutItsOwnClipStillDrawsNothingBeyondItself) {
    // Each control sits 20 pixels inside a white strip of its own and draws, unless it clips to
    // itself, beyond its rectangle: an image placed around it, a text padded past its left edge,
    // a markup text longer than it, a border wider than it, marks stacked over and under a line
    // that fits its height.
    QTemporaryDir folder;
    ResourcePathScope scope(folder.path().toStdWString());
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(kRed);
    ASSERT_TRUE(red.save(folder.filePath(QStringLiteral("red.png")), "PNG"));
    const std::wstring strip = L"<HorizontalLayout height=\"60\" inset=\"20,20,20,20\">";
    SkinWindow window(
        L"<Window size=\"200,440\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
        L"<VerticalLayout bkcolor=\"#FFFFFFFF\">" +
        strip +
        L"<Control name=\"image\" bkimage=\"file='red.png' dest='-20,-20,60,40'\"/></HorizontalLayout>" +
        strip +
        L"<Button name=\"button\" normalimage=\"file='red.png' dest='-20,-20,200,40'\"/></HorizontalLayout>" +
        strip +
        L"<Label name=\"padded\" textcolor=\"#FF0000FF\" textpadding=\"-20,0,0,0\" text=\"WWWWWWWWWWWWWW\"/></HorizontalLayout>" +
        strip +
        L"<Label name=\"markup\" showhtml=\"true\" text=\"{b}one two three four five six seven{/b}\"/>"
        L"</HorizontalLayout>" +
        strip + L"<Control name=\"border\" bordersize=\"30\" bordercolor=\"#FFFF0000\"/></HorizontalLayout>" +
        strip + L"<Label name=\"stacked\"/></HorizontalLayout>" + strip +
        L"<Button name=\"stacked_button\"/></HorizontalLayout>"
        L"</VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    for (const wchar_t* name : {L"stacked", L"stacked_button"})
        window.GetPaintManager().FindControl(name)->SetText(
            L"a\u030D\u030D\u030D\u030D\u030D\u0329\u0329\u0329\u0329\u0329");
    auto* note = new FontNote;
    static_cast<CContainerUI*>(window.GetPaintManager().GetRoot())->Add(note);
    window.GetPaintManager().UpdateLayout();
    const std::vector<const wchar_t*> names = {L"image",  L"button",  L"padded",        L"markup",
                                               L"border", L"stacked", L"stacked_button"};
    for (int paint = 0; paint < 2; ++paint) {
        const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        for (const wchar_t* name : names) {
            SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
            const RECT rc = window.GetPaintManager().FindControl(name)->GetPos();
            const QRect inside(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            const QRect strip_area(0, rc.top - 20, 200, inside.height() + 40);
            EXPECT_GT(stray_pixels(image, inside, kWhite), 0) << "it draws";
            EXPECT_EQ(stray_pixels(image, strip_area, kWhite), stray_pixels(image, inside, kWhite))
                << "nothing beyond itself, paint " << paint;
        }
    }
    // What the controls set for their text does not reach a later control.
    const QFont with_texts = note->font;
    const QPen pen_with_texts = note->pen;
    for (const wchar_t* name : names) window.GetPaintManager().FindControl(name)->SetVisible(false);
    (void)uitest::grab(window);
    EXPECT_EQ(with_texts, note->font);
    EXPECT_EQ(pen_with_texts, note->pen);
}
