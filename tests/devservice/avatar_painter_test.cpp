#include "peers/loopback/avatar_painter.h"

#include <QImage>
#include <gtest/gtest.h>

namespace loopback_test {
namespace {

using peers::loopback::avatar_painter;

QImage image_of(const std::string& bytes) {
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "PNG");
}

// Drawn at seeding: a disc of the user's colour on a transparent square, the name's first letter
// in white in its middle; different users get different pictures.
TEST(AvatarPainter, DrawsTheInitialInWhiteOnADiscOfTheUsersColour) {
    avatar_painter painter;
    const QImage first = image_of(painter.png("张伟", 10001));
    ASSERT_EQ(first.size(), QSize(avatar_painter::edge, avatar_painter::edge));
    EXPECT_EQ(first.pixelColor(0, 0).alpha(), 0) << "outside the disc";
    EXPECT_EQ(first.pixelColor(avatar_painter::edge / 2, 3).rgb() & 0xffffff,
              avatar_painter::disc_colour(10001));
    int white = 0;
    for (int y = avatar_painter::edge / 4; y < avatar_painter::edge * 3 / 4; ++y)
        for (int x = avatar_painter::edge / 4; x < avatar_painter::edge * 3 / 4; ++x)
            white += first.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 100) << "the letter is drawn";

    EXPECT_NE(avatar_painter::disc_colour(10001), avatar_painter::disc_colour(10002));
    EXPECT_NE(painter.png("王芳", 10002), painter.png("张伟", 10001));
    EXPECT_NE(painter.png("王芳", 10001), painter.png("张伟", 10001)) << "the letter differs";
    EXPECT_FALSE(image_of(painter.png("", 10003)).isNull());
}

}  // namespace
}  // namespace loopback_test
