#include "ferlo_host/login_texts.h"

#include <cwchar>

namespace ferlo {
namespace {

constexpr const wchar_t* section = L"dlg_login";

const wchar_t* error_key(int32_t code) {
    struct row {
        int32_t code;
        const wchar_t* key;
    };
    static constexpr row table[] = {
        {-610, L"err_nomatch_sid"},
        {-609, L"err_no_match_cs"},
        {-608, L"err_mac_addr_auth_err"},
        {-607, L"err_ip_addr_auth_err"},
        {-606, L"err_only_finger_auth"},
        {-605, L"err_no_interface"},
        {-604, L"err_disconnection"},
        {-603, L"err_time_out"},
        {-602, L"err_param_error"},
        {-601, L"err_pwd"},
        {-600, L"err_db_error"},
        {-500, L"err_sys_error"},
        {-405, L"err_send_failed"},
        {-201, L"err_redirect"},
        {-3, L"err_no_data"},
        {-1, L"err_unknown"},
    };
    for (const row& known : table) {
        if (known.code == code) return known.key;
    }
    return L"err_unknown";
}

}  // namespace

login_error_view login_error_text(int32_t code, int32_t detail, const text_lookup& lookup) {
    login_error_view view;
    view.password_form = code == -601 || (code == -600 && (detail == 30603 || detail == 30604));
    if (view.password_form) {
        view.text = lookup(section, L"err_pwd");
        return view;
    }
    view.text =
        lookup(section, error_key(code)) + L"\n" + lookup(section, L"err_code") + std::to_wstring(detail);
    return view;
}

std::wstring login_failure_text(int32_t code, const std::wstring& service_message,
                                const text_lookup& lookup) {
    if (code == 2800) return L"";
    if (code < 7000) return service_message;
    return lookup(section, L"network_error");
}

std::wstring forceout_notice_text(int32_t code, int32_t device, const text_lookup& lookup) {
    if (code == 13) return lookup(L"main", L"force_out_with_auth");
    const wchar_t* device_key = device == 1   ? L"device_windows"
                                : device == 2 ? L"device_ios"
                                : device == 4 ? L"device_android"
                                              : L"device_unknown";
    const std::wstring pattern = lookup(L"main", L"force_out_from_mobile");
    const std::wstring name = lookup(L"main", device_key);
    // The language text holds one "%s" (or "%ls") where the device's name goes.
    return fill_text(pattern, name);
}

std::wstring fill_text(const std::wstring& pattern, const std::wstring& value) {
    std::wstring text = pattern;
    for (const wchar_t* mark : {L"%ls", L"%s"}) {
        const size_t at = text.find(mark);
        if (at == std::wstring::npos) continue;
        text.replace(at, std::wcslen(mark), value);
        return text;
    }
    return text;
}

std::wstring fill_number(const std::wstring& pattern, int number) {
    std::wstring text = pattern;
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(number));
    return text;
}

}  // namespace ferlo
