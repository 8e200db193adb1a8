#pragma once

#include <uilib/container.h>
#include <uilib/tab_layout.h>

namespace qel::homeview {

// A vertical layout as high as its visible children with their vertical paddings.
class CAutoCalHeightVerUI : public UiLib::CVerticalLayoutUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    UiLib::SIZE EstimateSize(UiLib::SIZE available) override;
};

// A horizontal layout as high as its highest visible child with its vertical paddings.
class CAutoCalHeightHorUI : public UiLib::CHorizontalLayoutUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    UiLib::SIZE EstimateSize(UiLib::SIZE available) override;
};

// Pages on top of each other, as high as the shown page's content: what follows the layout stands
// right under that page's last visible part.
class CFitTabLayoutUI : public UiLib::CTabLayoutUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    UiLib::SIZE EstimateSize(UiLib::SIZE available) override;
    // Another page has another height: the parent lays out again.
    bool SelectItem(int index) override;
};

}  // namespace qel::homeview
