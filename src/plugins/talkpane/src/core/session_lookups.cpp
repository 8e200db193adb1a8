#include "talkpane/session_lookups.h"

#include <cwchar>

#include "talkpane/global_reads.h"
#include "interface/talkpane_interface.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

using reads::global_data;
using reads::number_of;
using reads::text_of;
using reads::under_lock;
constexpr int32_t presence_offline = 4;

}  // namespace

bool reads::number_of(const std::wstring& id, uint32_t& number) {
    if (id.empty() || id.size() > 10 || id.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    const unsigned long long value = std::wcstoull(id.c_str(), nullptr, 10);
    if (value > UINT32_MAX) return false;
    number = static_cast<uint32_t>(value);
    return true;
}

std::wstring reads::data_folder_file(const std::wstring& relative) {
    const wchar_t* folder = services().host ? services().host->get_path(kx::path_data) : nullptr;
    std::wstring path = folder ? folder : L"";
    if (!path.empty() && path.back() != L'/') path += L'/';
    return path + relative;
}

std::wstring picture_file(const std::wstring& path) {
    if (path.empty() || path.front() == L'/') return path;
    return reads::data_folder_file(path);
}

bool is_self_online() {
    auto* data = global_data();
    uint32_t me = 0;
    if (!data || !data->user_status_mgr || !number_of(get_my_id(), me)) return false;
    return data->user_status_mgr->get_status(me) != presence_offline;
}

bool is_user_status_visible(const std::wstring& user_id) {
    auto* data = global_data();
    uint32_t user = 0;
    if (!data || !data->user_status_mgr || !number_of(user_id, user)) return false;
    return is_status_visible(user_id, data->user_status_mgr->get_status(user));
}

std::wstring get_status_icon(const std::wstring& user_id, int32_t size) {
    auto* data = global_data();
    uint32_t user = 0;
    if (!data || !data->user_status_mgr || !number_of(user_id, user)) return {};
    const glb::iuser_status_info* status = data->user_status_mgr->find_status(user);
    if (!status) return {};
    return status_icon_path(user_id, status->status, status->client, size);
}

std::wstring get_device_icon(int32_t number) {
    return reads::data_folder_file(L"icon/session/my_device/" + std::to_wstring(number) + L".png");
}

std::wstring get_session_name(int32_t chat_type, const std::wstring& session_id) {
    kx::interface_base* found = nullptr;
    get_session_info(chat_type, session_id, &found);
    kx::iface_holder<kx::interface_base> record(found);
    const std::wstring name = get_info_name(record.get());
    return name.empty() ? session_id : name;
}

bool is_member_talk_forbidden(const std::wstring& tribe_id, const std::wstring& user_id) {
    auto* data = global_data();
    uint32_t tribe_number = 0;
    uint32_t user = 0;
    if (!data || !number_of(tribe_id, tribe_number) || !number_of(user_id, user)) return false;
    return under_lock(
        data->tribe_mgr.get(),
        [&](glb::itribe_mgr& tribes) {
            glb::itribe_info* tribe = tribes.find_tribe(tribe_number);
            const glb::itribe_member_info* member = tribe ? tribe->find_member(user) : nullptr;
            return member && member->forbid_talk == 1;
        },
        false);
}

bool get_tribe_member_name(const std::wstring& tribe_id, const std::wstring& user_id, std::wstring& name) {
    auto* data = global_data();
    uint32_t tribe_number = 0;
    uint32_t user = 0;
    glb::itribe_member_info* member = nullptr;
    if (!data || !data->tribe_mgr || !number_of(tribe_id, tribe_number) || !number_of(user_id, user) ||
        !data->tribe_mgr->get_tribe_member_info(tribe_number, user, &member) || !member)
        return false;
    const auto text = [](kx::istr* s) { return s && s->c_str() ? std::wstring(s->c_str()) : std::wstring(); };
    name = text(member->member_alias);
    if (name.empty()) name = text(member->nick_name);
    member->release();
    return true;
}

std::vector<std::wstring> get_tribe_member_ids(const std::wstring& tribe_id) {
    auto* data = global_data();
    uint32_t tribe_number = 0;
    kx::ivec_uint32* ids = nullptr;
    std::vector<std::wstring> members;
    if (!data || !data->tribe_mgr || !number_of(tribe_id, tribe_number) ||
        !data->tribe_mgr->get_tribe_member_ids(tribe_number, &ids) || !ids)
        return members;
    for (ids->move_first(); !ids->is_end(); ids->move_next()) members.push_back(std::to_wstring(ids->get()));
    ids->release();
    return members;
}

}  // namespace qel::talkpane
