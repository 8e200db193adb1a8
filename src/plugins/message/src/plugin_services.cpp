#include "message/plugin_services.h"

#include <cwchar>
#include <uilib/event_center.h>
#include <uilib/language.h>

#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"

namespace qel::message {

plugin_services& services() {
    static plugin_services current;
    return current;
}

UiLib::EventCenter& get_event_center() {
    static UiLib::EventCenter center;
    return center;
}

uint32_t my_user_id() {
    auto* data = services().global_data;
    return data ? static_cast<uint32_t>(data->user_mgr.get_user_number()) : 0;
}

bool missing(const wchar_t* text) {
    return !text || !*text;
}

uint32_t id_of(const wchar_t* text) {
    return missing(text) ? 0 : static_cast<uint32_t>(std::wcstoul(text, nullptr, 10));
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return static_cast<const wchar_t*>(UiLib::CLanguageUI::GetString(group, key));
}

std::wstring data_file(const std::wstring& relative) {
    if (!relative.empty() && relative.front() == L'/') return relative;
    const wchar_t* folder = services().host ? services().host->get_path(kx::path_data) : nullptr;
    std::wstring file = folder ? folder : L"";
    if (!file.empty() && file.back() != L'/') file += L'/';
    return file + relative;
}

glb::inotice_center_mgr* notice_center() {
    kx::statebank_wrapper* data = services().global_data;
    return data ? data->notice_center.get() : nullptr;
}

bool bridge_now(int64_t& microseconds) {
    microseconds = 0;
    return with_plugin<pub::IImIm>(kx::module_ids::svcbridge,
                                   [&](pub::IImIm& im) { microseconds = im.GetNowTimeMicroseconds(); });
}

}  // namespace qel::message
