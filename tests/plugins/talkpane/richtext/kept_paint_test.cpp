// What bubbles keep between paints (shaped text runs, decoded pictures and avatars, drawn images)
// never shows an old state: a piece given a new text or font draws that, a file changed on disk
// draws anew; a kept image draws the pixels the toolkit draws.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextLayout>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "skin_window.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/kept_images.h"
#include "talkpane/richtext/rich_item.h"
#include "talkpane/richtext/shaped_text.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// `width` and `height` are logical: 300 by 40 at ratio 2 gives 600 by 80 pixels, while painters go
// on using logical coordinates. The fill matters because a new QImage has undefined content, and
// the tests compare whole canvases exactly.
QImage blank(int width, int height, qreal ratio = 1.0, QImage::Format format = QImage::Format_ARGB32) {
    QImage canvas(QSize(width, height) * ratio, format);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    return canvas;
}

// One unbounded line of `text` in `font` at (2, 2), as a text piece lays it out.
QImage reference(const std::wstring& text, const QFont& font, qreal ratio) {
    QImage canvas = blank(300, 40, ratio);
    QPainter painter(&canvas);
    QTextLayout layout(QString::fromStdWString(text), font);
    layout.beginLayout();
    // A line width of a million keeps the text from wrapping, so one line holds it whole.
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    // The colour has to equal the one a text piece uses when none is set, as the tests set none.
    painter.setPen(QColor::fromRgba(0xff333333));
    layout.draw(&painter, QPointF(2, 2));
    return canvas;
}

class KeptPaint : public UiTest {};

TEST_F(KeptPaint, ATextPieceDrawsItsCurrentTextFontAndScale) {
    QFont small(QStringLiteral("WenQuanYi Micro Hei"));
    small.setPixelSize(13);
    QFont large = small;
    large.setPixelSize(20);
    // The order is the point. One piece goes through the steps, so each of them meets what the
    // former one left behind: an unchanged text may reuse it, while a new text, font or scale must
    // not. The last step returns to the first text after all three have changed.
    const struct {
        const char* name;
        std::wstring text;
        const QFont* font;
        qreal ratio;
    } steps[] = {
        {"first text", L"明天开会 hello", &small, 1.0},
        {"the same again", L"明天开会 hello", &small, 1.0},
        {"replaced text (a recall)", L"对方撤回了一条消息", &small, 1.0},
        {"a larger font", L"对方撤回了一条消息", &large, 1.0},
        {"a denser screen", L"对方撤回了一条消息", &large, 2.0},
        {"back to the first", L"明天开会 hello", &small, 1.0},
    };
    CTextOLEImpl piece;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        piece.set_text(step.text);
        piece.set_font(*step.font);
        const QImage expected = reference(step.text, *step.font, step.ratio);
        // The canvas height is in device pixels, so it is divided by the ratio: 40 / 1 - 2 and 80
        // / 2 - 2 are both 38. In a box 40 high this leaves the 2 units above the line at which
        // reference() draws.
        piece.set_size(0, expected.height() / static_cast<int>(step.ratio) - 2);
        QImage canvas = blank(300, 40, step.ratio);
        {
            // The inner block ends the painter before the canvas is compared, so the drawing is
            // complete by then.
            QPainter painter(&canvas);
            piece.draw(painter, RECT{2, 0, 302, 40}, nullptr, nullptr);
        }
        EXPECT_TRUE(canvas == expected);
    }
}

// A separator's kept line stands where the painter's centred single line stood (grabs unchanged).
TEST_F(KeptPaint, ACentredLineDrawsLikeThePaintersCentredText) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    const struct {
        const char* name;
        std::wstring text;
        QRect box;
    } cases[] = {
        {"exact box", L"12月19日 20:38", QRect(40, 5, 90, 17)},
        {"wider and taller box", L"昨天 09:05", QRect(10, 3, 201, 30)},
        {"Latin", L"Monday 7:15 PM", QRect(0, 0, 150, 18)},
    };
    // One object serves every case at both scales, so a line left over from the former text or
    // ratio would show as a difference.
    ShapedText shaped;
    for (const qreal ratio : {1.0, 2.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ratio > 1 ? " at 2x" : " at 1x"));
            QImage expected = blank(240, 40, ratio);
            {
                QPainter painter(&expected);
                // QRect's right() and bottom() name the last pixel inside, whereas RECT's edges
                // are exclusive. QRect(40, 5, 90, 17) has right() 129 and bottom() 21, which
                // become 130 and 22.
                const RECT rc{c.box.left(), c.box.top(), c.box.right() + 1, c.box.bottom() + 1};
                draw_text(painter, font, 0xff999999, rc, QString::fromStdWString(c.text), text_centre | text_vcentre);
            }
            QImage canvas = blank(240, 40, ratio);
            {
                QPainter painter(&canvas);
                // draw_centred takes no colour, so the pen must carry the same grey that draw_text
                // gets as an argument. The clip holds the line to the box.
                painter.setPen(QColor::fromRgba(0xff999999));
                painter.setClipRect(c.box);
                shaped.draw_centred(painter, c.text, font, c.box);
            }
            EXPECT_TRUE(canvas == expected);
        }
    }
}

// Sets the file's content and moves its modification time on (a rewrite within the same tick of
// the file system's clock would otherwise look unchanged).
void write_picture(const QString& path, QColor color, int step) {
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(color);
    // A failed assertion returns from this helper alone; the calling test goes on, though it is
    // marked as failed.
    ASSERT_TRUE(image.save(path));
    const std::filesystem::path file = path.toStdString();
    // The shift grows with `step`, so `step` must rise from call to call: two rewrites within one
    // clock tick get times 1 and 2 seconds ahead, where a fixed shift would leave them equal.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(step));
}

TEST_F(KeptPaint, PicturesAndAvatarsShowTheirFileAsItIsNow) {
    const struct {
        const char* name;
        std::function<void(QPainter&, const std::wstring&)> draw;
        QPoint inside;
    } drawers[] = {
        {"picture piece",
         [](QPainter& painter, const std::wstring& path) {
             // A new piece is made for every paint, so a picture carried over from an earlier
             // paint can only come from something kept outside the piece.
             CImageOLEImpl picture;
             picture.set_text(path);
             picture.set_natural_size(SIZE{20, 10});
             picture.draw(painter, RECT{5, 5, 27, 17}, nullptr, nullptr);
         },
         QPoint(15, 11)},
        {"avatar",
         [](QPainter& painter, const std::wstring& path) {
             // The head is new for every paint too, for the same reason.
             CHeadItem head;
             head.m_sHeadImage = path;
             head.PaintHead(painter, RECT{0, 0, 60, 60}, nullptr, RECT{0, 0, 60, 60});
         },
         QPoint(15, 15)},
    };
    for (const auto& drawer : drawers) {
        SCOPED_TRACE(drawer.name);
        // A folder for each drawer gives each its own path, so neither meets a picture that the
        // other has loaded.
        QTemporaryDir dir;
        const QString path = dir.filePath("p.png");
        int step = 0;
        // Red comes twice: the first time the file is written, the second time it is left alone
        // and may be served from what was kept. Blue and green then replace the content under the
        // same name.
        for (const QColor color : {QColor(Qt::red), QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
            // `step` runs 1, 1, 2, 3 over the four colours.
            if (step == 0 || color != QColor(Qt::red)) write_picture(path, color, ++step);
            // Drawn directly and (a premultiplied window or grab) kept as drawn.
            for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
                QImage canvas = blank(60, 60, 1.0, format);
                {
                    QPainter painter(&canvas);
                    drawer.draw(painter, path.toStdWString());
                }
                EXPECT_EQ(canvas.pixel(drawer.inside), color.rgb()) << "step " << step << ", format " << format;
            }
        }
    }
}

// A picture piece kept scaled and rounded draws, at its first paint and later, what it drew
// directly: its clip path and smooth scaling, on premultiplied and opaque targets, cut or not.
TEST_F(KeptPaint, AKeptPictureDrawsWhatThePieceDrewDirectly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("alpha.png");
    QImage source(30, 20, QImage::Format_ARGB32);
    // Colour and alpha change from pixel to pixel, so a shift, a different scaling or a wrong
    // blend alters the result, which a flat picture would hide.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgba(8 * x, 12 * y, 200, 40 + 7 * x + 3 * y));
    ASSERT_TRUE(source.save(path));
    const RECT item{5, 6, 53, 40};
    for (const qreal ratio : {1.0, 2.0})
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
            for (const bool cut : {false, true}) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", format " << format << ", cut " << cut);
                CImageOLEImpl picture;
                picture.set_text(path.toStdWString());
                picture.set_natural_size(SIZE{44, 30});
                const RECT& m = picture.margin();
                // The picture is placed from the lower left of its box: its top is the box's
                // bottom less the bottom margin and the height. Margin and size are asked from the
                // piece, so this follows its own scaling.
                const QRect content(item.left + m.left, item.bottom - m.bottom - picture.size().cy, picture.size().cx,
                                    picture.size().cy);
                QImage expected = blank(60, 50, ratio, format);
                {
                    QPainter painter(&expected);
                    // The box reaches to 53 by 40, so this clip cuts the picture on its right and
                    // at its bottom.
                    if (cut) painter.setClipRect(QRect(0, 0, 30, 28));
                    QPainterPath rounded;
                    rounded.addRoundedRect(content, device(2), device(2));
                    // Intersecting matters: replacing the clip would drop the cut set just before.
                    painter.setClipPath(rounded, Qt::IntersectClip);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    // The picture is stretched over the whole box, margins included, and the
                    // rounded path then trims it to the content. Drawing it into `content` would
                    // scale it differently.
                    painter.drawImage(to_qrect(item), QImage(path));
                }
                // Two untouched canvases would be equal as well, so the reference must first prove
                // that something was drawn.
                ASSERT_FALSE(expected == blank(60, 50, ratio, format));
                // The same piece paints both rounds, each onto a new canvas; the second can use
                // what the first one kept.
                for (const char* paint : {"first paint", "kept"}) {
                    QImage canvas = blank(60, 50, ratio, format);
                    {
                        QPainter painter(&canvas);
                        if (cut) painter.setClipRect(QRect(0, 0, 30, 28));
                        picture.draw(painter, item, nullptr, nullptr);
                    }
                    EXPECT_TRUE(canvas == expected) << paint;
                }
            }
}

// A control drawing image descriptions where it stands, as a row does.
struct image_drawer : CControlUI {
    bool draw_at(QPainter& painter, const std::wstring& image, const QRect& where) {
        // The description's dest is relative to the control, and its right and bottom are
        // exclusive. For a control at (3, 7) and QRect(50, 20, 213, 46) the text is
        // dest='47,13,260,59'.
        const RECT& item = GetPos();
        const std::wstring dest = L" dest='" + std::to_wstring(where.left() - item.left) + L"," +
                                  std::to_wstring(where.top() - item.top) + L"," +
                                  std::to_wstring(where.right() + 1 - item.left) + L"," +
                                  std::to_wstring(where.bottom() + 1 - item.top) + L"'";
        return DrawImage(painter, CDuiString(image + dest));
    }
};

TEST_F(KeptPaint, AKeptImageDrawsWhatTheToolkitDraws) {
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    image_drawer control;
    // The control stands away from the origin, so mixing up window and control coordinates would
    // move the image.
    control.SetPos(RECT{3, 7, 400, 300});
    // A white field in a grey frame whose one-colour middle is cut by dots: left of the centre
    // on its row, above the centre on its column, and off both, below right.
    QTemporaryDir dir;
    const QString dotted = dir.filePath("dotted.png");
    {
        QImage picture(40, 30, QImage::Format_ARGB32);
        // Grey fills the whole picture first, and the loops leave a frame of it 1 pixel wide
        // around the 38 by 28 white field.
        picture.fill(0xff808080);
        for (int y = 1; y < 29; ++y)
            for (int x = 1; x < 39; ++x) picture.setPixel(x, y, 0xffffffff);
        for (const QPoint dot : {QPoint(12, 15), QPoint(20, 4), QPoint(28, 22)}) picture.setPixel(dot, 0xffff0000);
        ASSERT_TRUE(picture.save(dotted));
    }
    const std::wstring dotted_image = L"file='" + dotted.toStdWString() + L"'";
    // The cases vary what may change the way an image is drawn: place, size against the corners,
    // clip, opacity, fade and target format. Several repeat the first bubble's image and size, so
    // something kept for an earlier case can be met again under other conditions and must still
    // fit.
    const struct {
        const char* name;
        std::wstring image;
        QRect where;
        QRect clip;
        qreal opacity;
        // Cases that name no format are painted on a premultiplied canvas.
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    } cases[] = {
        {"bubble", L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'", QRect(50, 20, 213, 46),
         QRect(0, 0, 400, 300), 1.0},
        {"same bubble elsewhere, cut by the view's edge",
         L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'", QRect(17, 90, 213, 46),
         QRect(0, 100, 400, 200), 1.0},
        {"own bubble, tall", L"file='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,12,5'",
         QRect(101, 33, 240, 151), QRect(0, 0, 400, 300), 1.0},
        {"smaller than its corners", L"file='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,12,5'",
         QRect(10, 10, 9, 14), QRect(0, 0, 400, 300), 1.0},
        {"icon given by res", L"res='talkpane\\bubble_chat\\icon_warning_14.png'", QRect(201, 5, 14, 14),
         QRect(0, 0, 400, 300), 1.0},
        {"faded painter (drawn directly)", L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'",
         QRect(50, 20, 213, 46), QRect(0, 0, 400, 300), 0.5},
        {"faded description",
         L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5' fade='120'",
         QRect(50, 20, 213, 46), QRect(0, 0, 400, 300), 1.0},
        {"unpremultiplied picture (drawn directly)",
         L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'", QRect(50, 20, 213, 46),
         QRect(0, 0, 400, 300), 1.0, QImage::Format_ARGB32},
        {"opaque picture", L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'",
         QRect(50, 20, 213, 46), QRect(0, 0, 400, 300), 1.0, QImage::Format_RGB32},
        {"dotted middle", dotted_image, QRect(31, 41, 40, 30), QRect(0, 0, 400, 300), 1.0},
        {"dotted middle, cut", dotted_image, QRect(31, 41, 40, 30), QRect(45, 0, 400, 60), 1.0},
    };
    for (const qreal ratio : {1.0, 2.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ratio > 1 ? " at 2x" : " at 1x"));
            // Paints the case on a new canvas, either straight through the toolkit or through
            // draw_kept_image. Everything but that choice is the same, so a differing pixel comes
            // from the keeping.
            const auto paint = [&](bool kept) {
                QImage canvas(QSize(400, 300) * ratio, c.format);
                canvas.setDevicePixelRatio(ratio);
                canvas.fill(0xfff3f3f3);
                QPainter painter(&canvas);
                painter.setClipRect(c.clip);
                painter.setOpacity(c.opacity);
                // The painter is a parameter, so draw_kept_image can have the toolkit draw onto a
                // target of its choosing and not just onto this canvas.
                const auto direct = [&](QPainter& onto) { return control.draw_at(onto, c.image, c.where); };
                // Both ways must also report success; equal canvases alone would not do if neither
                // had drawn.
                EXPECT_TRUE(kept ? draw_kept_image(painter, c.image, c.where, direct) : direct(painter));
                return canvas;
            };
            // The reference involves no kept image at all.
            const QImage expected = paint(false);
            EXPECT_TRUE(paint(true) == expected) << "first paint";
            EXPECT_TRUE(paint(true) == expected) << "kept";
            // Drawn often, a kept image is filled where it is one colour and blended elsewhere.
            for (int again = 0; again < 3; ++again) EXPECT_TRUE(paint(true) == expected) << "kept, drawn often";
        }
    }
}

TEST_F(KeptPaint, AKeptImageShowsItsFileAsItIsNow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    image_drawer control;
    control.SetPos(RECT{0, 0, 60, 60});
    // The description stays the same throughout, so a change can be noticed only from the file
    // itself.
    const std::wstring image = L"file='" + path.toStdWString() + L"' corner='2,2,2,2'";
    int step = 0;
    for (const QColor color : {QColor(Qt::red), QColor(Qt::red), QColor(Qt::blue)}) {
        // The second red leaves the file untouched, so that round asks for an unchanged picture
        // and the blue one for a rewritten picture.
        if (step == 0 || color != QColor(Qt::red)) write_picture(path, color, ++step);
        QImage canvas = blank(60, 60);
        {
            QPainter painter(&canvas);
            draw_kept_image(painter, image, QRect(5, 5, 40, 30),
                            [&](QPainter& onto) { return control.draw_at(onto, image, QRect(5, 5, 40, 30)); });
        }
        // The point (20, 20) lies inside the 40 by 30 area that starts at (5, 5), well clear of
        // its corners of 2.
        EXPECT_EQ(canvas.pixel(20, 20), color.rgb()) << "step " << step;
    }
}

}  // namespace
