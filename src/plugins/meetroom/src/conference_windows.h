#pragma once

#include "conf_windows.h"
#include "dlg_wrapper.h"

namespace qel::kx {
class statebank_wrapper;
}

namespace qel::meetroom {

// A user's name and face file from the global data's user cache.
member_face face_from_cache(const kx::statebank_wrapper& globals, const std::wstring& user_id);

// The module's windows: conference windows (DlgWrapper) on the services given; the desktop-sharing
// window and the call-in dock come with their own windows.
class conference_windows final : public conf_windows {
public:
    explicit conference_windows(conf_window_services services) : services_(std::move(services)) {}
    conf_window* create_conference(int32_t enterprise_id, int32_t department_id, bool from_page) override;
    int show_share_desktop() override;
    void show_callin_dock(const meeting_call& call) override;

private:
    conf_window_services services_;
};

}  // namespace qel::meetroom
