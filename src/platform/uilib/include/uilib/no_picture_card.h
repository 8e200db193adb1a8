#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uilib/export.h"

// What a video surface shows where no picture comes (no camera at its end, the camera off, a
// camera giving no frame, no picture yet): a card of one colour with the words at its centre,
// never a bare black surface. Every video surface of the client draws this one card (the call's
// panes and the camera settings' preview through the play library's idle picture, the
// conference's stage and speakers through the engine's renderer).
namespace UiLib {

struct NoPictureCard {
    static constexpr std::uint32_t colour = 0xFF2B3A4A;
    static constexpr std::uint32_t text_colour = 0xFFC8D0D8;
    // 32-bit pixels (B, G, R, X in memory), rows `width` apart.
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// The card with `text` centred (wrapped within the card) in letters `text_pixels` high: of
// `width` x `height` pixels, or, when either is 0, just large enough for the text with a margin.
// Words are drawn only with the application's fonts: without an application object the card is
// its colour alone (of the size asked; without one, no pixels).
UILIB_API NoPictureCard MakeNoPictureCard(const std::wstring& text, int text_pixels, int width = 0,
                                          int height = 0);

}  // namespace UiLib
