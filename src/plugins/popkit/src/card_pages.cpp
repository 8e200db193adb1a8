// The pages the information cards put into their containers, by container name.
#include <cwchar>

#include "popkit/dlg_info_single.h"
#include "popkit/enterprise_pages.h"
#include "popkit/person_pages.h"

namespace qel::popkit {

std::shared_ptr<card_page> make_card_page(const wchar_t* container, dlg_info_base& card) {
    const std::wstring name = container ? container : L"";
    if (auto* user = dynamic_cast<dlg_info_single*>(&card)) {
        if (name == L"layout_person_readonly") return std::make_shared<panel_single_person_readonly>(*user);
        if (name == L"layout_person_modify") return std::make_shared<panel_single_person_modify>(*user);
        if (name == L"layout_enterprise_readonly") return std::make_shared<panel_single_enterprise_readonly>(*user);
        if (name == L"layout_enterprise_modify") return std::make_shared<panel_single_enterprise_modify>(*user);
    }
    // The group pages are not built yet: their containers stay empty.
    return nullptr;
}

}  // namespace qel::popkit
