// Last-message texts with user-id markers turned into names, the password and address checks,
// and the search for a group with given members.
#include <cwchar>
#include <limits>
#include <optional>
#include <regex>
#include <string>

#include "interface/log_interface.h"
#include "statebank/common_data_mgr_impl.h"
#include "statebank/common_data_support.h"
#include "winport/utf8.h"

namespace statebank {
namespace {

using common_data::hand_out_text;
using common_data::manager_named;

constexpr std::size_t kEmailMax = 120;

// A marker holds a user id as the service gives it, of any length a 32-bit id has: the local
// service's users have five digits, and a marker of theirs left raw showed "[uid=10001]" in the
// session list. Longer digit runs are no id and stay as they are.
const std::wregex& uid_marker() {
    static const std::wregex pattern(LR"(\[uid=(\d{1,10})\])", std::regex::ECMAScript);
    return pattern;
}

// The marker's id; nothing when its digits exceed a 32-bit id.
std::optional<uint32_t> marker_id(const std::wstring& digits) {
    const unsigned long long value = std::wcstoull(digits.c_str(), nullptr, 10);
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::wstring text_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

// The name for the user of a marker; empty when none is known.
std::wstring marker_name(int32_t kind, const wchar_t* session, uint32_t user_id) {
    if (kind == 0) {
        auto* users = manager_named<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
        qel::glb::iuser_info* user = nullptr;
        if (!users || !users->get_user_copy(user_id, &user, true) || !user) return {};
        std::wstring name = text_of(user->nickname);
        user->release();
        return name;
    }
    if (kind == 3) {
        auto* tribes = manager_named<qel::glb::itribe_mgr>(L"itribe_mgr");
        if (!tribes) return {};
        const auto tribe_id = static_cast<uint32_t>(std::wcstoul(session ? session : L"", nullptr, 10));
        std::wstring name = tribes->get_member_display_name(tribe_id, user_id, false);
        // The display name falls back to the number itself: no name is known.
        return name == std::to_wstring(static_cast<int32_t>(user_id)) ? std::wstring() : name;
    }
    QEL_LOG_INFO(L"common_data_mgr_impl::ConvertLastMsgUid sOrigin type=%d!", kind);
    return {};
}

// Whole-text match of the UTF-8 form.
bool matches(const wchar_t* text, const std::regex& pattern) {
    return text && std::regex_match(winport::detail::to_utf8(text), pattern);
}

}  // namespace

// One pass from left to right: a name is never searched again, so a nickname that holds a
// marker (even its own) cannot make the conversion run for ever.
bool common_data_mgr_impl::ConvertLastMsgUid(int32_t kind, const wchar_t* session, const wchar_t* text,
                                             qel::kx::istr** out) {
    if (!text || !*text) {
        QEL_LOG_INFO(L"common_data_mgr_impl::ConvertLastMsgUid sOrigin is null or empty!");
        return false;
    }
    const std::wstring source = text;
    std::wstring converted;
    std::size_t from = 0;
    for (std::wsregex_iterator at(source.begin(), source.end(), uid_marker()), end; at != end; ++at) {
        const std::wsmatch& marker = *at;
        const std::wstring digits = marker.str(1);
        const std::optional<uint32_t> id = marker_id(digits);
        if (!id) continue;
        std::wstring name = marker_name(kind, session, *id);
        if (name.empty()) name = digits;
        converted.append(source, from, static_cast<std::size_t>(marker.position()) - from).append(name);
        from = static_cast<std::size_t>(marker.position() + marker.length());
    }
    converted.append(source, from, std::wstring::npos);
    hand_out_text(out, converted);
    return true;
}

bool common_data_mgr_impl::check_password_format(const wchar_t* password, qel::kx::istr** message) {
    static const std::wstring kFormat = L"密码格式错误，请重试。";
    static const std::wstring kBlank = L"密码不能含空格，请重试。";
    const std::size_t length = password ? std::wcslen(password) : 0;
    const std::wstring text = password ? password : L"";
    const wchar_t* verdict = nullptr;
    if (!password || length < 6 || length > 12)
        verdict = kFormat.c_str();
    else if (text.find(L' ') != std::wstring::npos)
        verdict = kBlank.c_str();
    else
        for (wchar_t c : text)
            if (c < 0x21 || c > 0x7E) verdict = kFormat.c_str();
    hand_out_text(message, verdict ? verdict : L"");
    return verdict == nullptr;
}

bool common_data_mgr_impl::is_mobile_number(const wchar_t* text, qel::kx::istr** out) {
    static const std::regex pattern(R"(^1[345789]\d{9}$)", std::regex::ECMAScript);
    hand_out_text(out, L"");
    return matches(text, pattern);
}

bool common_data_mgr_impl::is_phone_number(const wchar_t* text, qel::kx::istr** out) {
    static const std::regex pattern(
        R"((\d{11})|^((\d{7,8})|(\d{4}|\d{3})-(\d{7,8})|(\d{4}|\d{3})-(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1})|(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1}))$)",
        std::regex::ECMAScript);
    hand_out_text(out, L"");
    return matches(text, pattern);
}

bool common_data_mgr_impl::is_email(const wchar_t* text, qel::kx::istr** out) {
    static const std::regex pattern(R"(\w[-\w.+]*@([A-Za-z0-9][-A-Za-z0-9]+\.)+[A-Za-z]{2,14})",
                                    std::regex::ECMAScript);
    hand_out_text(out, L"");
    const std::size_t length = text ? std::wcslen(text) : 0;
    if (length == 0 || length > kEmailMax) return false;
    return matches(text, pattern);
}

bool common_data_mgr_impl::find_tribe_by_members(int32_t kind, int32_t, qel::kx::istr2str_map* users,
                                                 int32_t* tribe_id) {
    if (!users || users->size() < 2) return false;
    auto* tribes = manager_named<qel::glb::itribe_mgr>(L"itribe_mgr");
    qel::kx::ilist_uint32* ids = nullptr;
    if (!tribes || !tribes->get_tribe_list(&ids) || !ids) return false;
    bool found = false;
    tribes->lock();
    for (ids->move_first(); !found && !ids->is_end(); ids->move_next()) {
        qel::glb::itribe_info* tribe = tribes->find_tribe(ids->get());
        if (!tribe || tribe->tribe_type != kind || tribe->get_member_count() != users->size() + 1) continue;
        bool all_members = true;
        for (users->move_first(); all_members && !users->is_end(); users->move_next())
            all_members = tribe->has_member(static_cast<uint32_t>(std::wcstoul(users->key(), nullptr, 10)));
        if (!all_members) continue;
        if (tribe_id) *tribe_id = static_cast<int32_t>(tribe->tribe_id);
        found = true;
    }
    tribes->unlock();
    ids->release();
    if (!found && tribe_id) *tribe_id = -1;
    return found;
}

}  // namespace statebank
