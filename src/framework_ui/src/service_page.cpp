#include "framework_ui/service_page.h"

#include <uilib/language.h>
#include <uilib/message_box.h>

#include "interface/log_interface.h"

namespace qel::kx::utility {

bool open_service_page(UiLib::HWND owner, const wchar_t* key, const std::wstring& url,
                       const std::function<void(const std::wstring& url)>& open) {
    if (!url.empty()) {
        if (open) open(url);
        return true;
    }
    QEL_LOG(QEL_BUG | QEL_LM_INFO, L"open_service_page(): no address for [%ls]", key);
    const UiLib::CDuiString page = UiLib::CLanguageUI::GetString(L"service_page", key);
    const UiLib::CDuiString text = UiLib::CLanguageUI::GetString(L"service_page", L"no_page_content");
    UiLib::MessageBoxW::Show(owner, (text.str() + page.str()).c_str(), page.GetData(),
                             UiLib::MessageBoxW::MBB_OK, UiLib::MessageBoxW::MBI_INFORMATION);
    return false;
}

}  // namespace qel::kx::utility
