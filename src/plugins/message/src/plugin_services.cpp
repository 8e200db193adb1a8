/*
 * Small helpers for reading text ids, localized strings and host services. The service lookups
 * tolerate an absent provider: the caller gets a null pointer or a zero time instead.
 */
#include "message/plugin_services.h"

#include <cwchar>
#include <uilib/language.h>

#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"

namespace qel::message {

bool missing(const wchar_t* text) {
    return !text || !*text;
}

// Reads leading decimal digits and stops at the first other character: "123ab" gives 123, while
// blank text or text without leading digits gives 0. A result of 0 therefore cannot tell a bad id
// from a real zero.
uint32_t id_of(const wchar_t* text) {
    return missing(text) ? 0 : static_cast<uint32_t>(std::wcstoul(text, nullptr, 10));
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return static_cast<const wchar_t*>(UiLib::CLanguageUI::GetString(group, key));
}

glb::inotice_center_mgr* notice_center() {
    kx::statebank_wrapper* data = services().global_data;
    return data ? data->notice_center.get() : nullptr;
}

// The output is zeroed first, so it holds 0 if the callback never runs.
bool bridge_now(int64_t& microseconds) {
    microseconds = 0;
    return with_plugin<pub::IImIm>(kx::module_ids::svcbridge,
                                   [&](pub::IImIm& im) { microseconds = im.GetNowTimeMicroseconds(); });
}

}  // namespace qel::message
