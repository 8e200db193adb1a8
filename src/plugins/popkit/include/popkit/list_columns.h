#pragma once

#include <uilib/types.h>

namespace UiLib {
class CControlUI;
class CListUI;
}  // namespace UiLib

namespace qel::popkit {

// The list a row (or a control inside one) sits in, walking up its parents; null outside one.
UiLib::CListUI* owning_list(UiLib::CControlUI* control);
// Whether rectangle `rc` of a row of `list` lies (partly) in the list's view: rows of long lists
// make their parts only there.
bool in_list_view(const UiLib::CListUI* list, const UiLib::RECT& rc);
// The fixed width of column `index` of the list's header (0 when it has none).
int column_width(const UiLib::CListUI& list, int index);

}  // namespace qel::popkit
