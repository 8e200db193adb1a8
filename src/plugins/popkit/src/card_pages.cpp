// The pages the information cards put into their containers, by container name.
#include "popkit/dlg_info_base.h"

namespace qel::popkit {

std::shared_ptr<card_page> make_card_page(const wchar_t*, dlg_info_base&) {
    // No page of the cards is built yet: the containers stay empty.
    return nullptr;
}

}  // namespace qel::popkit
