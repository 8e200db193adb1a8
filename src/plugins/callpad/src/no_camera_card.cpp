#include "no_camera_card.h"

#include <QGuiApplication>
#include <uilib/language.h>

namespace qel::callpad {

namespace {

constexpr int card_text_pixels = 16;

}  // namespace

const UiLib::NoPictureCard& no_camera_card::picture() {
    // A program with no application object has no panes either: its card (its colour alone) is
    // not kept, so that the words are drawn once an application exists.
    if (!qGuiApp) {
        static const UiLib::NoPictureCard colour_alone;
        return colour_alone;
    }
    static const UiLib::NoPictureCard card = UiLib::MakeNoPictureCard(
        UiLib::CLanguageUI::GetString(L"callpad", L"no_camera_picture").GetData(), card_text_pixels);
    return card;
}

void no_camera_card::give(sipua::if_video_render* render) {
    if (!render) return;
    const UiLib::NoPictureCard& card = picture();
    render->background_colour(colour);
    render->idle_picture(card.pixels.empty() ? nullptr : card.pixels.data(), card.width, card.height);
}

}  // namespace qel::callpad
