#pragma once

#include <uilib/container.h>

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

}  // namespace qel::homeview
