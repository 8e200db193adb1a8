#pragma once

#include <cstdint>

namespace UiLib {
class CLabelUI;
}

// The marks the contact, member and session rows put on a user's picture and beside a tribe's
// name, the same in every list.
namespace qel::kx::ui {

// The badge over an online user's picture by client kind (1 PC, 2 iOS, 4 Android) and, on a PC,
// presence (1 busy, 2 away, 3 hidden, which only a list that shows it asks for).
struct presence_badge {
    // False for a client kind without a badge of its own.
    bool known_device = false;
    // The skin image; null for no badge.
    const wchar_t* file = nullptr;
    // Where the session and contact lists place it over their 40-pixel pictures.
    const wchar_t* dest = nullptr;
};
presence_badge badge_of(int32_t device, int32_t presence, bool hidden_shown);

// The tag beside a tribe's name by the service's tribe type (1 inner, 2 whole enterprise,
// 3 department): its language key (section "peoplepane") and colour; none for other types.
struct tribe_tag {
    const wchar_t* text_key;
    uint32_t colour;
};
const tribe_tag* tribe_tag_of(int32_t tribe_type);
// Shows `tag` as the tag of a tribe of `tribe_type`, its text from the language files; hidden for
// a type without a tag.
void show_tribe_tag(UiLib::CLabelUI& tag, int32_t tribe_type);

}  // namespace qel::kx::ui
