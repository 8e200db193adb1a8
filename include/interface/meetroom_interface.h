#pragma once

#include <cstdint>

#include "interface/containers.h"
#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The conference plug-in's windows ("ivideo_conference" of "idll.meetroom.dll"), UI thread only.
// Declaration order is slot order.
namespace qel::meetroom {
class Imeetroom : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ivideo_conference;
    // The conference window of that enterprise and department, found or made, shown in front:
    // non-zero once it is in front, 0 when it could not be made.
    virtual int32_t open_conference(int32_t ent_id, int32_t dept_id) = 0;
    // The desktop-sharing window, made on first use, in front: the same result.
    virtual int32_t show_share_desktop() = 0;
    // Does nothing.
    virtual void Reserved13() = 0;
    // As open_conference, and the users (ids) are called into the window's conference once it is
    // signed in to the meeting server, as its own invitation calls them (the user himself is not).
    // The page bridge's conference command carries the members a conversation handed its page.
    virtual int32_t invite_to_conference(int32_t ent_id, int32_t dept_id, kx::ivec_uint32* users) = 0;
};
}  // namespace qel::meetroom
