#pragma once

namespace UiLib {
class CControlUI;
class CListUI;
}  // namespace UiLib

namespace qel::popkit {

// The list a row (or a control inside one) sits in, walking up its parents; null outside one.
UiLib::CListUI* owning_list(UiLib::CControlUI* control);
// The fixed width of column `index` of the list's header (0 when it has none).
int column_width(const UiLib::CListUI& list, int index);

}  // namespace qel::popkit
