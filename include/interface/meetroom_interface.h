#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The conference plug-in's windows ("ivideo_conference" of "idll.meetroom.dll"), UI thread only.
// Declaration order is slot order.
namespace qel::meetroom {
class Imeetroom : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ivideo_conference;
    // The conference window of that enterprise and department, found or made, shown.
    virtual void open_conference(int32_t ent_id, int32_t dept_id) = 0;
    // The desktop-sharing window, made on first use, in front.
    virtual void show_share_desktop() = 0;
};
}  // namespace qel::meetroom
