#include "homeview/auto_height_layouts.h"

#include <algorithm>
#include <uilib/picture.h>

namespace qel::homeview {

namespace {

// What a visible child asks in `width` (less its paddings), with its top and bottom paddings; 0 for
// a hidden or missing one. Asked of the child itself, so that a label measuring its text gives its
// height of now, not the one it stored in the layout before.
int padded_height(UiLib::CControlUI* child, int width) {
    if (!child || !child->IsVisible()) return 0;
    const UiLib::RECT& padding = child->GetPadding();
    const int inner = std::max(0, width - padding.left - padding.right);
    return padding.top + padding.bottom + child->EstimateSize(UiLib::SIZE{inner, 0}).cy;
}

// The width a child of `layout` is laid out in, of the `available` one.
int inner_width(UiLib::CContainerUI& layout, int available) {
    const int width = layout.GetFixedWidth() > 0 ? layout.GetFixedWidth() : available;
    return std::max(0, width - layout.GetInset().left - layout.GetInset().right);
}

}  // namespace

UiLib::LPCTSTR CAutoCalHeightVerUI::GetClass() const {
    return L"AutoCalHeightVerUI";
}

UiLib::SIZE CAutoCalHeightVerUI::EstimateSize(UiLib::SIZE available) {
    int height = 0;
    const int width = inner_width(*this, available.cx);
    for (int i = 0; i < GetCount(); ++i) height += padded_height(GetItemAt(i), width);
    SetMeasuredHeight(UiLib::CDpiAware::DeviceToLogical(height));
    // A card given a width keeps it; otherwise it fills the width it is offered.
    return UiLib::SIZE{GetFixedWidth() > 0 ? GetFixedWidth() : available.cx, height};
}

UiLib::LPCTSTR CAutoCalHeightHorUI::GetClass() const {
    return L"AutoCalHeightHorUI";
}

UiLib::SIZE CAutoCalHeightHorUI::EstimateSize(UiLib::SIZE available) {
    int height = 0;
    // Side by side, each child is measured in the width it asks, or the whole one.
    const int width = inner_width(*this, available.cx);
    for (int i = 0; i < GetCount(); ++i) {
        UiLib::CControlUI* child = GetItemAt(i);
        const int own = child && child->GetFixedWidth() > 0 ? child->GetFixedWidth() : width;
        height = std::max(height, padded_height(child, own));
    }
    SetMeasuredHeight(UiLib::CDpiAware::DeviceToLogical(height));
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
