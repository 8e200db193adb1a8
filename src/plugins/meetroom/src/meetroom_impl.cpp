/*
 * Answers the host's request for the conference interface and turns its calls into window
 * operations. Opening and inviting share one find-or-make step, so a second call for the same
 * enterprise and department reuses the window the manager finds.
 */
#include "meetroom_impl.h"

#include <cwchar>
#include <string>
#include <vector>

#include "interface/log_interface.h"

namespace qel::meetroom {

bool meetroomImpl::query_interface(void** out, const wchar_t* name) {
    // On refusal the caller's pointer is left as it was, so only the result tells whether it may
    // be used.
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<Imeetroom*>(this);
    return true;
}

const wchar_t* meetroomImpl::name() {
    return interface_name;
}

conf_window* meetroomImpl::Window(int32_t ent_id, int32_t dept_id) {
    conf_window* window = manager_.FindConfWindow(ent_id, dept_id);
    if (!window) window = windows_.create_conference(ent_id, dept_id, true);
    if (!window)
        QEL_LOG_ERROR(L"meetroomImpl::open_conference(): create window fail, enterprise[%d], dept[%d]",
                      ent_id, dept_id);
    return window;
}

int32_t meetroomImpl::open_conference(int32_t ent_id, int32_t dept_id) {
    QEL_TRACE_SCOPE(L"meetroomImpl::open_conference");
    conf_window* window = Window(ent_id, dept_id);
    // 0 stands for no window; otherwise the result is what BringToFront gives.
    return window ? window->BringToFront() : 0;
}

int32_t meetroomImpl::invite_to_conference(int32_t ent_id, int32_t dept_id, kx::ivec_uint32* users) {
    QEL_TRACE_SCOPE(L"meetroomImpl::invite_to_conference");
    conf_window* window = Window(ent_id, dept_id);
    if (!window) return 0;
    std::vector<std::wstring> invited;
    // A null list still opens the window and passes on an empty invitation.
    if (users)
        for (users->move_first(); !users->is_end(); users->move_next())
            invited.push_back(std::to_wstring(users->get()));
    const int32_t shown = window->BringToFront();
    window->InviteWhenSignedIn(std::move(invited));
    // The result tells of the window only, not of whether the invitations went out.
    return shown;
}

int32_t meetroomImpl::show_share_desktop() {
    QEL_TRACE_SCOPE(L"meetroomImpl::show_share_desktop");
    return windows_.show_share_desktop();
}

}  // namespace qel::meetroom
