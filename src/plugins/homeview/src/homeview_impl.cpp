/*
 * Serves as the plugin's public face: calls from outside are forwarded to the page container,
 * which dll_object attaches and detaches. While no container is attached, page requests are
 * dropped silently. The user card is the exception, as it is a window of its own.
 */
#include "homeview/homeview_impl.h"

#include "homeview/dlg_impl.h"
#include "homeview/dlg_user_view.h"
#include "homeview/plugin_services.h"
#include "interface/directory_interface.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"

namespace qel::homeview {

bool homeview_impl::query_interface(void**, const wchar_t*) {
    return false;
}

void homeview_impl::show_page(const wchar_t* id, int32_t type) {
    if (container_) container_->show_page(id, type);
}

void homeview_impl::reset_page_if_showing(const wchar_t* id, int32_t type) {
    if (container_) container_->reset_page_if_showing(id, type);
}

void homeview_impl::show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) {
    if (container_) container_->show_depart_page(ent_id, depart_id, flag);
}

void homeview_impl::show_ent_sel_web(uint32_t ent_id, int32_t arg) {
    QEL_TRACE_SCOPE(L"homeview_impl::show_ent_sel_web()");
    if (!container_) return;
    auto* data = services().global_data;
    glb::ienterprise_mgr* ents = data ? data->enterprise_mgr.get() : nullptr;
    if (!ents) return;
    // The lock covers just the lookup. The result is reduced to a bool inside it, so no enterprise
    // pointer is used after unlocking.
    ents->lock();
    const bool known = ents->get_ent(ent_id, false) != nullptr;
    ents->unlock();
    if (!known) return;
    // The department page is selected first and the web view is then opened on it; an unknown
    // enterprise changes nothing on screen.
    show_page(std::to_wstring(ent_id).c_str(), page_department);
    container_->show_ent_web(ent_id, arg);
}

void homeview_impl::show_web_page(const wchar_t* url) {
    if (container_) container_->show_web_page(url);
}

void homeview_impl::show_auth_msg(const wchar_t* id) {
    if (container_) container_->show_auth_msg(id);
}

void homeview_impl::show_create_ent() {
    if (container_) container_->show_create_ent();
}

void homeview_impl::show_depart_page_ex(uint32_t ent_id, bool flag) {
    if (container_) container_->show_depart_page_ex(ent_id, flag);
}

void homeview_impl::show_ent_update_tip(uint32_t ent_id) {
    if (container_) container_->show_ent_update_tip(ent_id);
}

// Needs no container, so it works even when the main tab is not attached.
void homeview_impl::show_user_view(const std::wstring& id, const std::wstring& name) {
    open_user_view(id, name);
}

int32_t homeview_impl::get_current_page() {
    // Returns 0 when no container is attached, so callers get a value in every state.
    return container_ ? container_->get_current_page() : 0;
}

}  // namespace qel::homeview
