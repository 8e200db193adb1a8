/*
 * Reads page addresses from configuration, fills their placeholders and prepares them for loading,
 * logging or opening on the desktop. Filling is limited to service hosts: an address is tested
 * before the fill and again after it, and a result that fails the second test is dropped for the
 * address as it came. Opening on the desktop goes by a separate check, UiLib::CheckedWebAddress,
 * whose empty answer means refusal.
 */
#include "browser/page_urls.h"

#include <QString>
#include <QUrl>
#include <cctype>
#include <cstring>
#include <uilib/desktop_open.h>

#include "browser/module_services.h"
#include "interface/directory_interface.h"
#include "interface/istr.h"
#include "qelcef/engine.h"
#include "qelcef/service_hosts.h"

namespace qel::browser {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void replace_all(std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    for (size_t at = text.find(search); at != std::wstring::npos;
         at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
}

}  // namespace

std::wstring configured_url(const wchar_t* key) {
    const kx::statebank_wrapper* global_data = services().global_data;
    return global_data ? global_data->web_srv_ini_op.get_ent_url_config(key, L"") : std::wstring();
}

std::wstring macro_filled_url(const std::wstring& url) {
    glb::icommon_data_mgr* common = common_data();
    if (!common || !qelcef::is_service_url(url)) return url;
    kx::istr* expanded = nullptr;
    common->replace_url_macros(url.c_str(), &expanded);
    if (!expanded) return url;
    std::wstring filled = kx::istr_text(expanded);
    expanded->release();
    // The fill can move where the host ends ("#TOKEN" after a "#"): the result is what loads.
    return qelcef::is_service_url(filled) ? filled : url;
}

bool is_web_address(const std::wstring& url) {
    return !UiLib::CheckedWebAddress(url).empty();
}

bool open_on_desktop(const std::wstring& url) {
    // What opens is the checked form, so the desktop's browser asks the host that was checked.
    const std::wstring checked = UiLib::CheckedWebAddress(url);
    return !checked.empty() && qelcef::launch_with_desktop(checked);
}

std::wstring filled_page_url(const std::wstring& url, int64_t ent_id) {
    if (!qelcef::is_service_url(url)) return url;
    std::wstring with_enterprise = url;
    if (with_enterprise.find(L"#ENTERID") != std::wstring::npos) {
        // An id of -1 stands for the master enterprise, or 0 without an enterprise manager. The
        // cast through uint32_t keeps the printed id from going negative: -1 would come out as
        // 4294967295.
        if (ent_id == -1) {
            const kx::statebank_wrapper* global_data = services().global_data;
            ent_id = global_data && global_data->enterprise_mgr
                         ? static_cast<int64_t>(
                               static_cast<uint32_t>(global_data->enterprise_mgr->get_master_ent()))
                         : 0;
        }
        replace_all(with_enterprise, L"#ENTERID", std::to_wstring(static_cast<long long>(ent_id)));
    }
    // Each fill can move where the host ends: only a result on a service host loads filled.
    const std::wstring filled = macro_filled_url(with_enterprise);
    return qelcef::is_service_url(filled) ? filled : url;
}

// "page?x=1#top" becomes "page"; with neither sign present, npos makes substr keep the whole text.
std::wstring loggable_url(const std::wstring& url) {
    return url.substr(0, url.find_first_of(L"?#"));
}

// Works on UTF-8 bytes, so one character may give several escapes: "a b/é" becomes "a+b%2F%C3%A9".
std::wstring query_encoded(const std::wstring& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::wstring encoded;
    for (const char byte : QString::fromStdWString(text).toStdString()) {
        const auto value = static_cast<unsigned char>(byte);
        // strchr also matches the terminating zero, so a zero byte is tested for first and ends up
        // as %00.
        if ((value < 0x80 && std::isalnum(value)) || (value && std::strchr("-_.!~*'()", value))) {
            encoded += static_cast<wchar_t>(value);
        } else if (value == ' ') {
            encoded += L'+';
        } else {
            encoded += L'%';
            encoded += static_cast<wchar_t>(kHex[value >> 4]);
            encoded += static_cast<wchar_t>(kHex[value & 0x0F]);
        }
    }
    return encoded;
}

}  // namespace qel::browser
