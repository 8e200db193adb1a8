/*
 * Wraps a single message record panel behind functions that take plain string pointers. Creating a
 * panel replaces the one kept, loading needs one to exist, and destroying releases it. Null
 * session ids become empty strings on the way in.
 */
#include "talkpane/msg_record_interface_impl.h"

#include "talkpane/panel_msg_record.h"

namespace qel::talkpane {

namespace {

// Building a std::wstring from a null pointer is undefined, so null is mapped to an empty string
// before the panel sees it.
std::wstring text_of(const wchar_t* text) {
    return text ? text : L"";
}

}  // namespace

msg_record_interface_impl::msg_record_interface_impl() = default;

msg_record_interface_impl::~msg_record_interface_impl() = default;

bool msg_record_interface_impl::query_interface(void**, const wchar_t*) {
    return false;
}

// Resetting before make_shared releases the old panel before the new one is constructed; assigning
// the result alone would let the two overlap.
std::shared_ptr<panel_msg_record> msg_record_interface_impl::make_panel(UiLib::VirtualWindowBase* host) {
    // A panel kept before goes first.
    panel_.reset();
    return std::make_shared<panel_msg_record>(host->GetPaintManager(), host->GetParentWindow());
}

bool msg_record_interface_impl::create_record_panel(const wchar_t* container_name,
                                                    UiLib::VirtualWindowBase* host_window,
                                                    int32_t session_type, const wchar_t* session_id) {
    // The arguments are checked before make_panel, so a rejected call leaves the current panel in
    // place.
    if (!container_name || !*container_name || !host_window) return false;
    panel_ = make_panel(host_window);
    // The panel is kept even when this returns false, so a later load_session still reaches it.
    return panel_->create_record_panel(container_name, host_window, session_type, text_of(session_id));
}

bool msg_record_interface_impl::create_record_panel_in(UiLib::CControlUI* container,
                                                       UiLib::VirtualWindowBase* host_window,
                                                       int32_t session_type, const wchar_t* session_id) {
    if (!container || !host_window) return false;
    panel_ = make_panel(host_window);
    return panel_->create_record_panel_in(container, host_window, session_type, text_of(session_id));
}

bool msg_record_interface_impl::load_session(int32_t session_type, const wchar_t* session_id) {
    // Without a panel this returns false and creates nothing.
    return panel_ && panel_->load_session(session_type, text_of(session_id));
}

bool msg_record_interface_impl::reload_session(int32_t session_type, const wchar_t* session_id) {
    return load_session(session_type, session_id);
}

bool msg_record_interface_impl::destroy_record_panel(UiLib::VirtualWindowBase* host_window) {
    if (!panel_ || !host_window) return false;
    const bool removed = panel_->destroy_record_panel(host_window);
    // The panel is released whatever its own removal reported; the caller still gets that result.
    panel_.reset();
    return removed;
}

}  // namespace qel::talkpane
