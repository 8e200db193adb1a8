// Web addresses decorated with the signed-in user's token, the product channel id, the user id
// and the client information.
#include <cwchar>

#include "interface/container_impl.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_auth.h"
#include "statebank/common_data_mgr_impl.h"
#include "statebank/common_data_support.h"
#include "statebank/token_addresses.h"
#include "winport/profile.h"

namespace statebank {
namespace {

using common_data::hand_out_text;
using common_data::manager_named;

constexpr const wchar_t* kDefaultSid = L"FERLO_TELVORANE";

// Every occurrence of `macro` replaced, but only when one occurs after the first character: an
// address that starts with a macro is not one to decorate.
void replace_macro(std::wstring& text, const wchar_t* macro, const std::wstring& value) {
    const std::wstring search = macro;
    const std::size_t first = text.find(search);
    if (first == std::wstring::npos || first == 0) return;
    std::wstring result;
    std::size_t from = 0;
    for (std::size_t at = first; at != std::wstring::npos; at = text.find(search, from)) {
        result.append(text, from, at - from).append(value);
        from = at + search.size();
    }
    result.append(text, from, std::wstring::npos);
    text = std::move(result);
}

// The signed-in user's token, read under the user manager's lock.
std::wstring user_token() {
    auto* users = manager_named<qel::glb::iuser_mgr>(L"iuser_mgr");
    if (!users) return {};
    users->lock();
    std::wstring token = users->token && users->token->c_str() ? users->token->c_str() : L"";
    users->unlock();
    return token;
}

std::wstring user_id_text() {
    auto* users = manager_named<qel::glb::iuser_mgr>(L"iuser_mgr");
    if (!users) return L"0";
    users->lock();
    const int32_t id = users->user ? static_cast<int32_t>(users->user->user_id) : 0;
    users->unlock();
    return std::to_wstring(id);
}

// "?name=" or "&name=" and the value appended, unless the address already names the parameter.
std::wstring append_parameter(const std::wstring& url, const wchar_t* name, const std::wstring& value) {
    const std::wstring key = std::wstring(name) + L"=";
    if (url.find(key) != std::wstring::npos) return url;
    return url + (url.find(L'?') == std::wstring::npos ? L"?" : L"&") + key + value;
}

}  // namespace

std::wstring common_data_mgr_impl::product_sid() {
    const std::wstring sid =
        winport::get_profile_string(L"VersionInfo", L"sid", L"", program_folder_ + L"Version.ini", 255);
    return sid.empty() ? kDefaultSid : sid;
}

void common_data_mgr_impl::replace_url_macros(const wchar_t* url, qel::kx::istr** out) {
    const std::wstring given = common_data::text_or_empty(url);
    if (given.empty()) {
        hand_out_text(out, given);
        return;
    }
    const auto has = [&given](const wchar_t* macro) { return given.find(macro) != std::wstring::npos; };
    const std::wstring sid = has(L"#SID") ? product_sid() : L"";
    const std::wstring user_id = has(L"#UID") ? user_id_text() : L"";
    std::wstring client_info;
    if (has(L"#CLIENTINFO")) {
        qel::kx::iface_holder<qel::pub::IImAuth> auth(
            qel::kx::query_module_as<qel::pub::IImAuth>(host_, qel::kx::module_ids::svcbridge));
        if (auth) client_info = auth->GetClientInfo();
    }
    hand_out_text(out, filled_with_token(given, user_token(), [&](const std::wstring& token) {
                      std::wstring text = given;
                      replace_macro(text, L"#TOKEN", token);
                      replace_macro(text, L"#SID", sid);
                      replace_macro(text, L"#UID", user_id);
                      replace_macro(text, L"#CLIENTINFO", client_info);
                      return text;
                  }));
}

void common_data_mgr_impl::replace_url_ids(const wchar_t* url, const wchar_t* id, qel::kx::istr** out) {
    if (!url || !id) return;
    std::wstring text = url;
    replace_macro(text, L"#ID", id);
    replace_macro(text, L"#GID", id);
    hand_out_text(out, text);
}

void common_data_mgr_impl::append_token(const wchar_t* url, qel::kx::istr** out) {
    const std::wstring address = common_data::text_or_empty(url);
    hand_out_text(out, address.empty() ? address
                                       : token_checked(append_parameter(address, L"token", user_token()),
                                                       append_parameter(address, L"token", L"")));
}

void common_data_mgr_impl::append_sid(const wchar_t* url, qel::kx::istr** out) {
    const std::wstring address = common_data::text_or_empty(url);
    hand_out_text(out, address.empty() ? address : append_parameter(address, L"sid", product_sid()));
}

void common_data_mgr_impl::format_url(const wchar_t* url, const wchar_t* name, const wchar_t* value,
                                      qel::kx::istr** out) {
    const std::wstring address = common_data::text_or_empty(url);
    if (address.empty()) {
        hand_out_text(out, address);
        return;
    }
    hand_out_text(out, address + (address.find(L'?') == std::wstring::npos ? L"?" : L"&") +
                           common_data::text_or_empty(name) + L"=" + common_data::text_or_empty(value));
}

void common_data_mgr_impl::split_list(const wchar_t* text, qel::kx::ivec_str** out) {
    if (!out) return;
    auto* items = new qel::kx::ivec_str_impl;
    *out = items;
    if (!text) return;
    std::wstring pending;
    for (const wchar_t* at = text; *at; ++at) {
        if (*at != L',') {
            pending += *at;
            continue;
        }
        items->push_back(pending.c_str());
        pending.clear();
    }
    if (!pending.empty()) items->push_back(pending.c_str());
}

}  // namespace statebank
