// The client's one no-camera card: its colour all over, its words at the centre, of the size
// asked or fitted to the words.
#include <QImage>
#include <algorithm>
#include <uilib/no_picture_card.h>

#include "skin_window.h"

using namespace UiLib;

using NoPictureCardTest = UiTest;

namespace {

// The card's light pixels (its words) in the rows `top` to `bottom`.
long light_pixels(const NoPictureCard& card, int top, int bottom) {
    long light = 0;
    for (int y = std::max(0, top); y < std::min(card.height, bottom); ++y)
        for (int x = 0; x < card.width; ++x) light += qGray(card.pixels[std::size_t(y) * card.width + x]) > 150;
    return light;
}

}  // namespace

TEST_F(NoPictureCardTest, ACardOfTheSizeAskedHasItsColourAndItsWordsAtTheCentre) {
    const NoPictureCard card = MakeNoPictureCard(L"无摄像头画面", 20, 480, 360);
    ASSERT_EQ(card.width, 480);
    ASSERT_EQ(card.height, 360);
    ASSERT_EQ(card.pixels.size(), std::size_t(480) * 360);
    const std::uint32_t colour = NoPictureCard::colour & 0xFFFFFF;
    for (const std::size_t at : {std::size_t(0), std::size_t(479), std::size_t(359) * 480, card.pixels.size() - 1})
        EXPECT_EQ(card.pixels[at] & 0xFFFFFF, colour) << "corner " << at;
    EXPECT_GT(light_pixels(card, 170, 190), 100) << "the words across the middle";
    EXPECT_EQ(light_pixels(card, 0, 150) + light_pixels(card, 210, 360), 0) << "nothing but the words";
}

TEST_F(NoPictureCardTest, ACardWithoutASizeFitsItsWordsWithAMargin) {
    const NoPictureCard small = MakeNoPictureCard(L"无摄像头画面", 16);
    const NoPictureCard large = MakeNoPictureCard(L"无摄像头画面", 32);
    ASSERT_GT(small.width, 6 * 14);
    ASSERT_GT(small.height, 16);
    EXPECT_GT(large.width, small.width);
    EXPECT_GT(large.height, small.height);
    EXPECT_EQ(small.pixels.size(), std::size_t(small.width) * small.height);
    EXPECT_EQ(small.pixels.front() & 0xFFFFFF, NoPictureCard::colour & 0xFFFFFF) << "the margin";
    EXPECT_GT(light_pixels(small, 0, small.height), 40) << "the words";
}
