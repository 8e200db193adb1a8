#include "homeview/auto_height_layouts.h"

#include <algorithm>
#include <uilib/picture.h>

namespace qel::homeview {

namespace {

// A visible child's fixed height with its top and bottom paddings; 0 for a hidden or missing one.
int padded_height(UiLib::CControlUI* child) {
    if (!child || !child->IsVisible()) return 0;
    return child->GetPadding().top + child->GetPadding().bottom + child->GetFixedHeight();
}

}  // namespace

UiLib::LPCTSTR CAutoCalHeightVerUI::GetClass() const {
    return L"AutoCalHeightVerUI";
}

UiLib::SIZE CAutoCalHeightVerUI::EstimateSize(UiLib::SIZE available) {
    int height = 0;
    for (int i = 0; i < GetCount(); ++i) height += padded_height(GetItemAt(i));
    SetFixedHeight(UiLib::CDpiAware::DeviceToLogical(height));
    // A card given a width keeps it; otherwise it fills the width it is offered.
    return UiLib::SIZE{GetFixedWidth() > 0 ? GetFixedWidth() : available.cx, height};
}

UiLib::LPCTSTR CAutoCalHeightHorUI::GetClass() const {
    return L"AutoCalHeightHorUI";
}

UiLib::SIZE CAutoCalHeightHorUI::EstimateSize(UiLib::SIZE) {
    int height = 0;
    for (int i = 0; i < GetCount(); ++i) height = std::max(height, padded_height(GetItemAt(i)));
    SetFixedHeight(UiLib::CDpiAware::DeviceToLogical(height));
    return UiLib::SIZE{GetFixedWidth(), height};
}

}  // namespace qel::homeview
