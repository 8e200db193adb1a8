#include "talkpane/session_records.h"

#include <optional>
#include <uilib/language.h>

#include "talkpane/global_reads.h"
#include "interface/directory_interface.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"

namespace qel::talkpane {

namespace {

using reads::global_data;
using reads::number_of;
using reads::text_of;
using reads::under_lock;

// The common data's face pictures are written into buffers of this many characters.
constexpr std::size_t face_buffer = 512;
// The face kind that picks the default picture when no face is stored.
constexpr int32_t default_face_kind = 1;

std::wstring user_face(const std::wstring& id, const std::wstring& url, int32_t kind) {
    auto* data = global_data();
    if (!data || !data->common_data_mgr) return {};
    wchar_t buffer[face_buffer] = {};
    data->common_data_mgr->get_user_face_file(id.c_str(), url.c_str(), kind, buffer);
    buffer[face_buffer - 1] = L'\0';
    return buffer;
}

std::wstring default_face() {
    return user_face(L"", L"", default_face_kind);
}

std::wstring face_of(const glb::iuser_info& user) {
    return user_face(std::to_wstring(user.user_id), text_of(user.face_url), user.sex);
}

// Reads the user list's cached record of a user under the list's lock; `fallback` when unknown.
template <class Read>
std::wstring read_user(uint32_t user_id, Read read, std::wstring fallback) {
    auto* data = global_data();
    return under_lock(
        data ? data->user_lst_mgr.get() : nullptr,
        [&](glb::iuser_lst_mgr& users) {
            glb::iuser_info* user = users.find_user(user_id, false, false);
            return user ? read(*user) : fallback;
        },
        fallback);
}

uint32_t member_user_id(glb::iemployee_info& member) {
    return static_cast<uint32_t>(member.get_user_id());
}

bool user_record(const std::wstring& session_id, kx::interface_base** out) {
    auto* data = global_data();
    uint32_t number = 0;
    if (!data || !data->user_lst_mgr || !number_of(session_id, number)) return false;
    glb::iuser_info* user = nullptr;
    if (!data->user_lst_mgr->get_user_copy(number, &user, false) || !user) return false;
    *out = user;
    return true;
}

bool directory_member(const std::wstring& session_id, kx::interface_base** out) {
    auto* data = global_data();
    uint32_t number = 0;
    if (!data || !data->enterprise_mgr || !number_of(session_id, number) || number == 0) return false;
    glb::iemployee_info* member = nullptr;
    if (!data->enterprise_mgr->get_member_info_3(number, &member) || !member) return false;
    *out = member;
    return true;
}

// A conversation with an unknown user still shows a name (its id) and the default face.
void placeholder_user(const std::wstring& session_id, kx::interface_base** out) {
    auto* data = global_data();
    uint32_t number = 0;
    glb::iuser_info* user = nullptr;
    if (!data || !data->root || !number_of(session_id, number) || !data->root->create_user_info(&user) ||
        !user)
        return;
    user->user_id = number;
    user->nickname->assign(session_id.c_str());
    *out = user;
}

bool tribe_record(const std::wstring& session_id, kx::interface_base** out) {
    auto* data = global_data();
    uint32_t number = 0;
    if (!data || !data->tribe_mgr || !number_of(session_id, number)) return false;
    glb::itribe_info* tribe = nullptr;
    if (!data->tribe_mgr->get_tribe_copy(number, &tribe) || !tribe) return false;
    *out = tribe;
    return true;
}

bool own_device_record(const std::wstring& session_id, kx::interface_base** out) {
    if (!user_record(session_id, out)) return false;
    auto* user = static_cast<glb::iuser_info*>(*out);
    user->nickname->assign(UiLib::CLanguageUI::GetString(L"frame_chat", L"my_device").GetData());
    user->signature->assign(L"");
    return true;
}

}  // namespace

bool get_session_info(int32_t chat_type, const std::wstring& session_id, kx::interface_base** out) {
    if (!out || session_id.empty()) return false;
    *out = nullptr;
    switch (chat_type) {
        case e_single_chat:
            if (user_record(session_id, out) || directory_member(session_id, out)) return true;
            placeholder_user(session_id, out);
            return false;
        case e_tribe_chat:
            return tribe_record(session_id, out);
        case e_d2d_chat:
            return own_device_record(session_id, out);
        default:
            return false;
    }
}

held_interface<kx::interface_base> known_session_record(int32_t chat_type, const std::wstring& session_id) {
    kx::interface_base* record = nullptr;
    const bool known = get_session_info(chat_type, session_id, &record);
    held_interface<kx::interface_base> held(record);
    if (!known) held.reset();
    return held;
}

std::wstring get_info_text(kx::interface_base* record) {
    if (auto* user = dynamic_cast<glb::iuser_info*>(record)) return std::to_wstring(user->user_id);
    if (auto* tribe = dynamic_cast<glb::itribe_info*>(record)) return std::to_wstring(tribe->tribe_id);
    if (auto* depart = dynamic_cast<glb::idepart_info*>(record)) {
        const wchar_t* id = depart->get_depart_id();
        return id ? id : L"";
    }
    if (auto* member = dynamic_cast<glb::iemployee_info*>(record))
        return std::to_wstring(static_cast<int32_t>(member_user_id(*member)));
    return {};
}

std::wstring get_info_name(kx::interface_base* record) {
    if (auto* user = dynamic_cast<glb::iuser_info*>(record)) return text_of(user->nickname);
    if (auto* tribe = dynamic_cast<glb::itribe_info*>(record)) return text_of(tribe->tribe_name);
    if (auto* depart = dynamic_cast<glb::idepart_info*>(record)) {
        const wchar_t* name = depart->get_name();
        return name ? name : L"";
    }
    if (auto* member = dynamic_cast<glb::iemployee_info*>(record)) return text_of(member->get_real_name());
    return {};
}

std::wstring get_info_sign(kx::interface_base* record) {
    if (auto* user = dynamic_cast<glb::iuser_info*>(record)) return text_of(user->signature);
    if (auto* tribe = dynamic_cast<glb::itribe_info*>(record)) return text_of(tribe->tribe_synopsis);
    if (auto* depart = dynamic_cast<glb::idepart_info*>(record)) {
        const wchar_t* synopsis = depart->get_synopsis();
        return synopsis ? synopsis : L"";
    }
    if (auto* member = dynamic_cast<glb::iemployee_info*>(record))
        return read_user(member_user_id(*member),
                         [](glb::iuser_info& user) { return text_of(user.signature); }, {});
    return {};
}

std::wstring get_session_icon(kx::interface_base* record) {
    if (auto* user = dynamic_cast<glb::iuser_info*>(record)) return face_of(*user);
    if (auto* tribe = dynamic_cast<glb::itribe_info*>(record)) {
        auto* data = global_data();
        if (!data || !data->common_data_mgr) return {};
        wchar_t buffer[face_buffer] = {};
        data->common_data_mgr->get_group_face_file(static_cast<int32_t>(tribe->tribe_id),
                                                   text_of(tribe->tribe_avatar).c_str(), buffer);
        buffer[face_buffer - 1] = L'\0';
        return buffer;
    }
    if (dynamic_cast<glb::idepart_info*>(record)) return services().department_icon;
    if (auto* member = dynamic_cast<glb::iemployee_info*>(record)) {
        const std::wstring face = read_user(member_user_id(*member), face_of, {});
        return face.empty() ? default_face() : face;
    }
    return {};
}

std::wstring get_user_icon(const std::wstring& user_id) {
    if (user_id.empty()) return {};
    uint32_t number = 0;
    if (!number_of(user_id, number)) return default_face();
    const std::wstring face = read_user(number, face_of, {});
    if (!face.empty()) return face;
    kx::interface_base* found = nullptr;
    if (!directory_member(user_id, &found)) return default_face();
    kx::iface_holder<kx::interface_base> member(found);
    // The directory keeps no picture address: the member's face is the one stored under its id.
    return user_face(user_id, L"", default_face_kind);
}

bool session_matches(int32_t chat_type, const std::wstring& id, kx::interface_base* record) {
    uint32_t number = 0;
    if (!number_of(id, number)) return false;
    if (chat_type == e_single_chat) {
        auto* user = dynamic_cast<glb::iuser_info*>(record);
        return user && user->user_id == number;
    }
    if (chat_type == e_tribe_chat) {
        auto* tribe = dynamic_cast<glb::itribe_info*>(record);
        return tribe && tribe->has_member(number);
    }
    return false;
}

std::wstring get_person_name(const std::wstring& user_id) {
    auto* data = global_data();
    glb::iperson_info* found = nullptr;
    if (user_id.empty() || !data || !data->person_mgr ||
        !data->person_mgr->find_person(user_id.c_str(), &found) || !found)
        return {};
    kx::iface_holder<glb::iperson_info> person(found);
    return text_of(person->show_name);
}

std::wstring get_ent_name(int32_t ent_id) {
    auto* data = global_data();
    const std::optional<std::wstring> name = under_lock(
        data ? data->enterprise_mgr.get() : nullptr,
        [&](glb::ienterprise_mgr& enterprises) -> std::optional<std::wstring> {
            glb::ienterprise_info* enterprise =
                ent_id > 0 ? enterprises.get_ent(static_cast<uint32_t>(ent_id), false) : nullptr;
            if (!enterprise) return std::nullopt;
            return text_of(enterprise->get_full_name());
        },
        std::optional<std::wstring>());
    if (name) return *name;
    QEL_LOG_ERROR(L"enter id %d is not exsit!!!", ent_id);
    return {};
}

}  // namespace qel::talkpane
