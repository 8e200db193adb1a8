#include "conference_windows.h"

#include <cstdlib>

#include "dlg_callin_dock.h"
#include "dlg_share_desktop.h"
#include "interface/statebank_wrapper.h"

namespace qel::meetroom {

namespace {

// The common data writes face file paths into buffers of this many characters.
constexpr std::size_t face_buffer = 512;

std::wstring text_of(kx::istr* text) {
    return text && text->c_str() ? std::wstring(text->c_str()) : std::wstring();
}

}  // namespace

member_face face_from_cache(const kx::statebank_wrapper& globals, const std::wstring& user_id) {
    member_face face;
    const auto number = static_cast<uint32_t>(std::wcstoul(user_id.c_str(), nullptr, 10));
    glb::iuser_info* user = nullptr;
    if (number == 0 || !globals.user_lst_mgr || !globals.user_lst_mgr->get_user_copy(number, &user, false) || !user)
        return face;
    face.name = text_of(user->nickname);
    if (globals.common_data_mgr) {
        wchar_t buffer[face_buffer] = {};
        globals.common_data_mgr->get_user_face_file(user_id.c_str(), text_of(user->face_url).c_str(), user->sex,
                                                    buffer);
        buffer[face_buffer - 1] = L'\0';
        face.avatar = buffer;
    }
    user->release();
    return face;
}

conf_window* conference_windows::create_conference(int32_t enterprise_id, int32_t department_id, bool from_page) {
    auto* window = new DlgWrapper(services_);
    window->SetConference(enterprise_id, department_id, from_page);
    // A window whose creation failed after it got a handle has already deleted itself in its final
    // message, so a failed one is not deleted here.
    return window->Open() ? window : nullptr;
}

int conference_windows::show_share_desktop() {
    return DlgShareDesktop::Show(services_) ? 1 : 0;
}

void conference_windows::show_callin_dock(const meeting_call& call) {
    if (DlgCallinDock* dock = DlgCallinDock::Instance(services_)) dock->ShowCallin(call);
}

}  // namespace qel::meetroom
