/*
 * Looks up names, icons and yes-or-no facts about users and tribes in the managers held by
 * services().global_data. Ids arrive as text, so a lookup of a user or tribe first turns the id
 * into a 32-bit number. Where a manager is absent or the text is no number, it falls back to a
 * neutral answer: false, an empty path, or the id itself. The user list and the tribe manager are
 * read through under_lock.
 */
#include "talkpane/session_lookups.h"

#include <cwchar>
#include <uilib/language.h>

#include "interface/talkpane_interface.h"
#include "talkpane/plugin_services.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

constexpr int32_t presence_offline = 4;

// The decimal number of an id text; false for an empty, signed or malformed text or one beyond
// 32 bits.
bool number_of(const std::wstring& id, uint32_t& number) {
    // The digit test refuses the spaces and signs that wcstoull would accept, and ten digits
    // cannot overflow its 64-bit result. "4294967295" passes, while "4294967296" gets through here
    // and is refused by the range check below.
    if (id.empty() || id.size() > 10 || id.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    const unsigned long long value = std::wcstoull(id.c_str(), nullptr, 10);
    if (value > UINT32_MAX) return false;
    number = static_cast<uint32_t>(value);
    return true;
}

kx::statebank_wrapper* global_data() {
    return services().global_data;
}

std::wstring text_of(kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

// Runs `read` on the manager under its own lock; `fallback` without a manager.
template <class Manager, class Read, class Result>
Result under_lock(Manager* manager, Read read, Result fallback) {
    // Result is deduced from the fallback alone, so callers pass std::wstring() or false, matching
    // what their callback returns.
    if (!manager) return fallback;
    manager->lock();
    kx::interface_lock guard(manager);
    // The result is built before the guard goes away, so callbacks copy text out and hand back no
    // pointer to a user or tribe.
    return read(*manager);
}

}  // namespace

bool is_self_online() {
    auto* data = global_data();
    uint32_t me = 0;
    // Without a manager or a numeric own id the answer is offline; otherwise every status but 4
    // counts as online.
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
    const wchar_t* folder = services().host ? services().host->get_path(kx::path_data) : nullptr;
    std::wstring path = folder ? folder : L"";
    if (!path.empty() && path.back() != L'/') path += L'/';
    return path + L"icon/session/my_device/" + std::to_wstring(number) + L".png";
}

std::wstring get_session_name(int32_t chat_type, const std::wstring& session_id) {
    auto* data = global_data();
    uint32_t number = 0;
    // This test comes before the chat type is looked at, so a non-numeric session id is returned
    // as it is, even for e_d2d_chat.
    if (!data || !number_of(session_id, number)) return session_id;
    std::wstring name;
    if (chat_type == e_single_chat && data->user_lst_mgr) {
        name = under_lock(
            data->user_lst_mgr.get(),
            [&](glb::iuser_lst_mgr& users) {
                glb::iuser_info* user = users.find_user(number, false, false);
                return user ? text_of(user->nickname) : std::wstring();
            },
            std::wstring());
    } else if (chat_type == e_tribe_chat && data->tribe_mgr) {
        name = under_lock(
            data->tribe_mgr.get(),
            [&](glb::itribe_mgr& tribes) {
                glb::itribe_info* tribe = tribes.find_tribe(number);
                return tribe ? text_of(tribe->tribe_name) : std::wstring();
            },
            std::wstring());
    } else if (chat_type == e_d2d_chat) {
        name = UiLib::CLanguageUI::GetString(L"frame_chat", L"my_device").GetData();
    }
    // An unknown user or an empty nickname ends here too, so callers can compare the result with
    // the id to learn that no name was found.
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

}  // namespace qel::talkpane
