// The pages the information cards put into their containers, by container name.
#include <cwchar>

#include "popkit/dlg_info_group.h"
#include "popkit/dlg_info_single.h"
#include "popkit/enterprise_pages.h"
#include "popkit/group_info_pages.h"
#include "popkit/panel_group_member.h"
#include "popkit/panel_group_setting.h"
#include "popkit/person_pages.h"

namespace qel::popkit {

// The card's runtime type is tested first, then the container name, so a name counts only for its
// own kind of card: "layout_setting" asked for a dlg_info_single falls through both blocks and
// gives null.
std::shared_ptr<card_page> make_card_page(const wchar_t* container, dlg_info_base& card) {
    // A null name becomes an empty string, since a wstring must not be built from a null pointer;
    // it then matches no page.
    const std::wstring name = container ? container : L"";
    if (auto* user = dynamic_cast<dlg_info_single*>(&card)) {
        if (name == L"layout_person_readonly") return std::make_shared<panel_single_person_readonly>(*user);
        if (name == L"layout_person_modify") return std::make_shared<panel_single_person_modify>(*user);
        if (name == L"layout_enterprise_readonly") return std::make_shared<panel_single_enterprise_readonly>(*user);
        if (name == L"layout_enterprise_modify") return std::make_shared<panel_single_enterprise_modify>(*user);
    }
    if (auto* group = dynamic_cast<dlg_info_group*>(&card)) {
        if (name == L"layout_info_readonly") return std::make_shared<panel_group_info_readonly>(*group);
        if (name == L"layout_info_modify") return std::make_shared<panel_group_info_modify>(*group);
        // Names are compared exactly, case included, so this spelling has to stay the same as the
        // container's name.
        if (name == L"layout_menber") return std::make_shared<panel_group_member>(*group);
        if (name == L"layout_setting") return std::make_shared<panel_group_setting>(*group);
    }
    // Callers must expect null, the result for an unmatched name or another kind of card.
    return nullptr;
}

}  // namespace qel::popkit
