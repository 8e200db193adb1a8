/*
 * Carries one sound change as a record that can be copied through its interface, with the name
 * text held inside the record itself.
 */
#include "sound_card_msg_impl.h"

#include <cwchar>

namespace qel::sound {

sound_card_msg_impl::sound_card_msg_impl(int32_t code) {
    snd_msg_type = code;
    dev_name = &own_name_;
}

bool sound_card_msg_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<isound_card_msg*>(this);
    return true;
}

bool sound_card_msg_impl::clone(isound_card_msg** out) {
    if (!out) return false;
    auto* copy = new sound_card_msg_impl;
    *out = copy;
    return copy->copy_from(this);
}

bool sound_card_msg_impl::copy_from(isound_card_msg* other) {
    if (!other) return false;
    snd_msg_type = other->snd_msg_type;
    dev_mute = other->dev_mute;
    dev_vol = other->dev_vol;
    dev_agc = other->dev_agc;
    own_name_.assign_string(kx::istr_text(other->dev_name));
    // The text is copied and the pointer aimed at this record's own string, because taking over
    // other's pointer would leave it dangling once other is destroyed.
    dev_name = &own_name_;
    return true;
}

}  // namespace qel::sound
