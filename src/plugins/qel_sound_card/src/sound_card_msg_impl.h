#pragma once

#include "interface/sound_card_interface.h"

namespace qel::sound {

// The change record; its name always points at the record's own string object.
class sound_card_msg_impl final : public isound_card_msg {
public:
    explicit sound_card_msg_impl(int32_t code = 0);

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }
    bool clone(isound_card_msg** out) override;
    bool copy_from(isound_card_msg* other) override;

private:
    kx::str_impl own_name_;
};

}  // namespace qel::sound
