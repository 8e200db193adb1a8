#pragma once

#include "conf_manager.h"
#include "conf_windows.h"
#include "interface/meetroom_interface.h"

namespace qel::meetroom {

// "ivideo_conference": the page bridge opens the conference and desktop-sharing windows through
// it, on the UI thread. The module object owns it.
class meetroomImpl final : public Imeetroom {
public:
    meetroomImpl(ConfManager& manager, conf_windows& windows) : manager_(manager), windows_(windows) {}

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;
    void release() override {}

    // The window of the pair, found or made (it then starts on its camera page), shown in front.
    int32_t open_conference(int32_t ent_id, int32_t dept_id) override;
    int32_t show_share_desktop() override;
    void Reserved13() override {}
    int32_t invite_to_conference(int32_t ent_id, int32_t dept_id, kx::ivec_uint32* users) override;

private:
    // The pair's window, found or made; null (logged) when it could not be made.
    conf_window* Window(int32_t ent_id, int32_t dept_id);

    ConfManager& manager_;
    conf_windows& windows_;
};

}  // namespace qel::meetroom
