#include <algorithm>
#include <functional>

#include "geometry.h"
#include "uilib/container.h"

namespace UiLib {

namespace {

// One axis of a rectangle or size: the stacking axis of a layout ("main") or the other one.
struct Axis {
    bool vertical;

    int start(const RECT& rc, bool main) const { return vertical == main ? rc.top : rc.left; }
    int end(const RECT& rc, bool main) const { return vertical == main ? rc.bottom : rc.right; }
    int fixed(const CControlUI& c, bool main) const {
        return vertical == main ? c.GetFixedHeight() : c.GetFixedWidth();
    }
    int min(const CControlUI& c, bool main) const {
        return vertical == main ? c.GetMinHeight() : c.GetMinWidth();
    }
    int max(const CControlUI& c, bool main) const {
        return vertical == main ? c.GetMaxHeight() : c.GetMaxWidth();
    }
    int clamp(const CControlUI& c, bool main, int length) const {
        return std::max(min(c, main), std::min(max(c, main), length));
    }
    RECT rect(int main_from, int main_to, int cross_from, int cross_to) const {
        return vertical ? RECT{cross_from, main_from, cross_to, main_to}
                        : RECT{main_from, cross_from, main_to, cross_to};
    }
};

// Children in the flow: visible and not floating.
bool in_flow(const CControlUI& c) {
    return c.IsVisible() && !c.IsFloat();
}

// Shared by both linear layouts: fixed lengths along the stacking axis are kept, the remaining
// length is shared evenly among children without one; across, a child fills the inner area less
// its padding unless it has a fixed length. Min/max limits apply to both.
void LayOutLinear(const std::vector<CControlUI*>& items, RECT inner, int childPadding, Axis axis,
                  const std::function<void(CControlUI*)>& placeFloat) {
    int64_t used = 0;
    int autoCount = 0;
    int flowCount = 0;
    for (const CControlUI* item : items) {
        if (!in_flow(*item)) {
            continue;
        }
        ++flowCount;
        used += int64_t{axis.start(item->GetPadding(), true)} + axis.end(item->GetPadding(), true);
        if (axis.fixed(*item, true) > 0) {
            used += axis.clamp(*item, true, axis.fixed(*item, true));
        } else {
            ++autoCount;
        }
    }
    used += int64_t{std::max(0, flowCount - 1)} * childPadding;
    int64_t remaining = std::max<int64_t>(0, int64_t{axis.end(inner, true)} - axis.start(inner, true) - used);
    int autoLength = autoCount > 0 ? detail::to_coord(remaining / autoCount) : 0;

    int64_t cursor = axis.start(inner, true);
    for (CControlUI* item : items) {
        if (!item->IsVisible()) {
            continue;
        }
        if (item->IsFloat()) {
            placeFloat(item);
            continue;
        }
        const RECT& pad = item->GetPadding();
        cursor += axis.start(pad, true);
        int length =
            axis.clamp(*item, true, axis.fixed(*item, true) > 0 ? axis.fixed(*item, true) : autoLength);
        int64_t crossFrom = int64_t{axis.start(inner, false)} + axis.start(pad, false);
        int64_t crossSpace = int64_t{axis.end(inner, false)} - axis.end(pad, false) - crossFrom;
        int cross = axis.clamp(
            *item, false,
            axis.fixed(*item, false) > 0 ? axis.fixed(*item, false) : detail::to_coord(crossSpace));
        item->SetPos(axis.rect(detail::to_coord(cursor), detail::to_coord(cursor + length),
                               detail::to_coord(crossFrom), detail::to_coord(crossFrom + cross)));
        cursor += int64_t{length} + axis.end(pad, true) + childPadding;
    }
}

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const {
    return L"VerticalLayoutUI";
}

void CVerticalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutLinear(m_items, InnerRect(), m_iChildPadding, Axis{true},
                 [this](CControlUI* c) { SetFloatPos(c); });
}

LPCTSTR CHorizontalLayoutUI::GetClass() const {
    return L"HorizontalLayoutUI";
}

void CHorizontalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutLinear(m_items, InnerRect(), m_iChildPadding, Axis{false},
                 [this](CControlUI* c) { SetFloatPos(c); });
}

}  // namespace UiLib
