#include "meetroom_impl.h"

#include <cwchar>

#include "interface/log_interface.h"

namespace qel::meetroom {

bool meetroomImpl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<Imeetroom*>(this);
    return true;
}

const wchar_t* meetroomImpl::name() {
    return interface_name;
}

int32_t meetroomImpl::open_conference(int32_t ent_id, int32_t dept_id) {
    QEL_TRACE_SCOPE(L"meetroomImpl::open_conference");
    conf_window* window = manager_.FindConfWindow(ent_id, dept_id);
    if (!window) window = windows_.create_conference(ent_id, dept_id, true);
    if (!window) {
        QEL_LOG_ERROR(L"meetroomImpl::open_conference(): create window fail, enterprise[%d], dept[%d]",
                      ent_id, dept_id);
        return 0;
    }
    return window->BringToFront();
}

int32_t meetroomImpl::show_share_desktop() {
    QEL_TRACE_SCOPE(L"meetroomImpl::show_share_desktop");
    return windows_.show_share_desktop();
}

}  // namespace qel::meetroom
