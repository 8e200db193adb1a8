#include "picview/picture_file.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "picture_files.h"

using namespace qel::picview;

TEST(PictureFileTest, HeadersBeyondTheBoundsAreUnreadableBeforeAnythingIsDecoded) {
    QTemporaryDir dir;
    struct header_case {
        int w, h;
        bool readable;
    };
    const header_case cases[] = {
        {12000, 9000, true},   // 103 Mi pixels: above Qt's own default limit, within the viewer's
        {16384, 8192, true},   // exactly 128 Mi pixels
        {16384, 8193, false},  // one row more
        {16385, 10, false},    // a side too long
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString("h_%1_%2.png").arg(c.w).arg(c.h));
        ASSERT_TRUE(picture_files::write_png_header(path, c.w, c.h));
        const picture_header header = read_picture_header(path.toStdWString());
        EXPECT_EQ(header.readable, c.readable) << c.w << " x " << c.h;
        EXPECT_EQ(header.size, QSize(c.w, c.h));
        if (!c.readable) {
            EXPECT_EQ(decode_picture(path.toStdWString()), nullptr);
        }
    }
    EXPECT_EQ(decode_picture(dir.filePath("h_12000_9000.png").toStdWString()), nullptr)
        << "a header without picture data decodes to nothing";
    EXPECT_FALSE(read_picture_header(dir.filePath("missing.png").toStdWString()).readable);
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    EXPECT_FALSE(read_picture_header(dir.filePath("junk.png").toStdWString()).readable);
}

// A GIF decodes onto its logical screen, whatever its frames' extent: a few bytes of frame on a
// huge screen are bounded by the screen before anything is decoded.
TEST(PictureFileTest, AGifIsBoundedByTheScreenItsFramesAreComposedOn) {
    QTemporaryDir dir;
    const struct {
        QSize canvas;
        bool readable;
    } cases[] = {
        {{16385, 1}, false},      // a side too long
        {{12000, 12000}, false},  // 137 Mi pixels
        {{3000, 3000}, true},     // Qt's own header answer would give the frame's 2 x 2
        {{300, 200}, true},
    };
    for (const auto& c : cases) {
        const QString path =
            dir.filePath(QString("canvas_%1_%2.gif").arg(c.canvas.width()).arg(c.canvas.height()));
        ASSERT_TRUE(picture_files::write_gif_on_canvas(path, c.canvas, 2, 2, {0}, {0}));
        SCOPED_TRACE(path.toStdString());
        const picture_header header = read_picture_header(path.toStdWString());
        EXPECT_EQ(header.readable, c.readable);
        EXPECT_EQ(header.size, c.canvas);
        const auto decoded = decode_picture(path.toStdWString());
        if (!c.readable) {
            EXPECT_EQ(decoded, nullptr);
            continue;
        }
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->frames.at(0).size(), header.size) << "the header says what decoding makes";
    }
}

// A picture above Qt's own allocation limit (128 MiB) decodes in the viewer, whose bound is
// larger, while that limit stays as it is for every other image read of the process.
TEST(PictureFileTest, ThePicturesBoundIsTheViewersOwnNotTheProcesss) {
    QTemporaryDir dir;
    const int limit = QImageReader::allocationLimit();
    ASSERT_GT(limit, 0);
    const struct {
        const char* name;
        QImage::Format format;
    } cases[] = {{"opaque.png", QImage::Format_RGB32}, {"clear.png", QImage::Format_ARGB32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        {
            QImage big(6400, 6400, c.format);  // 160 MiB decoded
            big.fill(c.format == QImage::Format_RGB32 ? QColor(Qt::red) : QColor(0, 0, 255, 128));
            ASSERT_TRUE(big.save(path, "PNG", 100));
        }
        const auto decoded = decode_picture(path.toStdWString());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->frames.at(0).size(), QSize(6400, 6400));
        EXPECT_EQ(decoded->frames.at(0).pixelColor(3200, 3200),
                  c.format == QImage::Format_RGB32 ? QColor(Qt::red) : QColor(0, 0, 255, 128));
        EXPECT_EQ(QImageReader::allocationLimit(), limit);
        EXPECT_TRUE(QImageReader(path).read().isNull()) << "another reader keeps Qt's limit";
    }
}

TEST(PictureFileTest, AnimationsKeepEveryFrameWithItsDelayAndZeroDelaysShow100Ms) {
    QTemporaryDir dir;
    const QString path = dir.filePath("two.gif");
    ASSERT_TRUE(picture_files::write_gif(path, 8, 6, {0, 2, 1}, {0, 25, 0}));
    EXPECT_TRUE(read_picture_header(path.toStdWString()).animated);
    const auto decoded = decode_picture(path.toStdWString());
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->frames.size(), 3u);
    EXPECT_EQ(decoded->delays_ms, (std::vector<int>{100, 250, 100}));
    EXPECT_EQ(decoded->frames[0].pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(decoded->frames[1].pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(decoded->frames[2].pixel(3, 3), qRgb(0, 255, 0));

    const QString still = dir.filePath("still.png");
    ASSERT_TRUE(picture_files::write_png(still, 30, 20, Qt::red));
    const auto one = decode_picture(still.toStdWString());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->frames.size(), 1u);
    EXPECT_FALSE(read_picture_header(still.toStdWString()).animated);
}
