#pragma once

#include "uilib/container.h"

namespace UiLib {

// Places its non-floating children in rows of `columns` equal cells, left to right and top to
// bottom, with the child padding between cells. A row is as high as the highest height its
// children estimate (square cells when none asks one); a child fills its cell less its padding
// unless it asks a smaller size. Scrolls when its scroll bar is enabled.
class UILIB_API CTileLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;

    int GetColumns() const { return m_nColumns; }
    // At least one column.
    void SetColumns(int columns);

    void SetPos(RECT rc) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

private:
    int m_nColumns = 1;
};

}  // namespace UiLib
