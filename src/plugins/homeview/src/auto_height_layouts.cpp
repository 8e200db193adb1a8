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

UiLib::LPCTSTR CFitTabLayoutUI::GetClass() const {
    return L"FitTabLayoutUI";
}

bool CFitTabLayoutUI::SelectItem(int index) {
    const bool selected = CTabLayoutUI::SelectItem(index);
    NeedParentUpdate();
    return selected;
}

UiLib::SIZE CFitTabLayoutUI::EstimateSize(UiLib::SIZE available) {
    auto* page = dynamic_cast<UiLib::CContainerUI*>(GetItemAt(GetCurSel()));
    if (!page) return CTabLayoutUI::EstimateSize(available);
    const UiLib::RECT& inset = page->GetInset();
    int height = page->GetPadding().top + page->GetPadding().bottom + inset.top + inset.bottom;
    int shown = 0;
    for (int i = 0; i < page->GetCount(); ++i) {
        UiLib::CControlUI* child = page->GetItemAt(i);
        if (!child->IsVisible() || child->IsFloat()) continue;
        height += child->GetPadding().top + child->GetPadding().bottom + child->EstimateSize(available).cy;
        ++shown;
    }
    height += std::max(0, shown - 1) * page->GetChildPadding();
    return UiLib::SIZE{0, height};
}

}  // namespace qel::homeview
