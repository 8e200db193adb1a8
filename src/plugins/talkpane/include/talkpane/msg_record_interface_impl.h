#pragma once

#include <memory>

#include "interface/talkpane_interface.h"

namespace qel::talkpane {

class panel_msg_record;

// The history panel for other plug-ins: one object per query, each with its own panel, which
// lives from its creation to destroy_record_panel (or the next creation); the caller's release
// frees the object. UI thread.
class msg_record_interface_impl : public msg_record_interface {
public:
    msg_record_interface_impl();
    ~msg_record_interface_impl() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    bool create_record_panel(const wchar_t* container_name, UiLib::VirtualWindowBase* host_window,
                             int32_t session_type, const wchar_t* session_id) override;
    bool create_record_panel_in(UiLib::CControlUI* container, UiLib::VirtualWindowBase* host_window,
                                int32_t session_type, const wchar_t* session_id) override;
    bool load_session(int32_t session_type, const wchar_t* session_id) override;
    bool reload_session(int32_t session_type, const wchar_t* session_id) override;
    bool destroy_record_panel(UiLib::VirtualWindowBase* host_window) override;

    const std::shared_ptr<panel_msg_record>& panel() const { return panel_; }

private:
    std::shared_ptr<panel_msg_record> make_panel(UiLib::VirtualWindowBase* host);

    std::shared_ptr<panel_msg_record> panel_;
};

}  // namespace qel::talkpane
