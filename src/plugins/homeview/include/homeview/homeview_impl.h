#pragma once

#include <string>

#include "interface/host_plugin_interfaces.h"

namespace qel::homeview {

class dlg_impl;

// The plug-in's "ihomeview_interface": forwards to the page container once the main window has
// accepted it; until then, and after unregistration, every operation does nothing.
class homeview_impl : public ihomeview_interface {
public:
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }
    // One object for the module's life: references change nothing.
    void release() override {}

    void attach(dlg_impl* container) { container_ = container; }
    dlg_impl* container() const { return container_; }

    void show_page(const wchar_t* id, int32_t type) override;
    void reset_page_if_showing(const wchar_t* id, int32_t type) override;
    void show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) override;
    void show_ent_sel_web(uint32_t ent_id, int32_t arg) override;
    void show_web_page(const wchar_t* url) override;
    void show_auth_msg(const wchar_t* id) override;
    void show_create_ent() override;
    void show_depart_page_ex(uint32_t ent_id, bool flag) override;
    void show_ent_update_tip(uint32_t ent_id) override;
    int32_t get_current_page() override;

    // The pop-up of a user (decimal id, display name) at the mouse pointer; beyond the interface.
    void show_user_view(const std::wstring& id, const std::wstring& name);

private:
    dlg_impl* container_ = nullptr;
};

}  // namespace qel::homeview
