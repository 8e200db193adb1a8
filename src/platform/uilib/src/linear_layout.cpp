#include <algorithm>
#include <cstdint>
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
    int of(SIZE size, bool main) const { return vertical == main ? size.cy : size.cx; }
    int min(const CControlUI& c, bool main) const {
        return vertical == main ? c.GetMinHeight() : c.GetMinWidth();
    }
    int max(const CControlUI& c, bool main) const {
        return vertical == main ? c.GetMaxHeight() : c.GetMaxWidth();
    }
    int clamp(const CControlUI& c, bool main, int length) const {
        return std::max(min(c, main), std::min(max(c, main), length));
    }
    RECT rect(int64_t main_from, int64_t main_to, int64_t cross_from, int64_t cross_to) const {
        RECT rc{detail::to_coord(main_from), detail::to_coord(cross_from), detail::to_coord(main_to),
                detail::to_coord(cross_to)};
        return vertical ? RECT{rc.top, rc.left, rc.bottom, rc.right} : rc;
    }
};

// Children in the flow: visible and not floating.
bool in_flow(const CControlUI& c) {
    return c.IsVisible() && !c.IsFloat();
}

// What a child asks for in the space the inner area offers it (less its padding).
SIZE estimate(CControlUI& item, const RECT& inner) {
    const RECT& pad = item.GetPadding();
    SIZE available{detail::to_coord(int64_t{inner.right} - inner.left - pad.left - pad.right),
                   detail::to_coord(int64_t{inner.bottom} - inner.top - pad.top - pad.bottom)};
    return item.EstimateSize(SIZE{std::max(0, available.cx), std::max(0, available.cy)});
}

// Shared by both linear layouts: estimated lengths along the stacking axis are kept, the
// remaining length is shared evenly among children that ask none (the last of them takes what
// the division leaves); across, a child fills the inner area less its padding unless it asks a
// length. Min/max limits apply to both. Lays out shifted back by the scroll position `offset` and
// returns the content's length along the axis (main) and across it (cross).
struct Extent {
    int64_t main = 0;
    int64_t cross = 0;
};
Extent LayOutLinear(const Devector<CControlUI*>& items, RECT inner, int childPadding, Axis axis,
                    SIZE offset, const std::function<void(CControlUI*)>& placeFloat,
                    const std::function<void(CControlUI*, RECT)>& place) {
    std::vector<SIZE> wanted;
    wanted.reserve(items.size());
    int64_t used = 0;
    int autoCount = 0;
    int flowCount = 0;
    for (CControlUI* item : items) {
        wanted.push_back(in_flow(*item) ? estimate(*item, inner) : SIZE{});
        if (!in_flow(*item)) {
            continue;
        }
        ++flowCount;
        used += int64_t{axis.start(item->GetPadding(), true)} + axis.end(item->GetPadding(), true);
        if (axis.of(wanted.back(), true) > 0) {
            used += axis.clamp(*item, true, axis.of(wanted.back(), true));
        } else {
            ++autoCount;
        }
    }
    used += int64_t{std::max(0, flowCount - 1)} * childPadding;
    int64_t remaining = std::max<int64_t>(0, int64_t{axis.end(inner, true)} - axis.start(inner, true) - used);
    int autoLength = autoCount > 0 ? detail::to_coord(remaining / autoCount) : 0;
    int autoLeft = autoCount;

    const int64_t origin = int64_t{axis.start(inner, true)} - axis.of(offset, true);
    const int64_t crossShift = axis.of(offset, false);
    int64_t cursor = origin;
    int64_t crossExtent = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI* item = items[i];
        if (!item->IsVisible()) {
            continue;
        }
        if (item->IsFloat()) {
            if (place) placeFloat(item);
            continue;
        }
        const RECT& pad = item->GetPadding();
        cursor += axis.start(pad, true);
        int share = axis.of(wanted[i], true);
        if (share <= 0) {
            share = --autoLeft == 0 ? detail::to_coord(remaining - int64_t{autoLength} * (autoCount - 1))
                                    : autoLength;
        }
        int length = axis.clamp(*item, true, share);
        int64_t crossFrom = int64_t{axis.start(inner, false)} + axis.start(pad, false);
        int64_t crossSpace = int64_t{axis.end(inner, false)} - axis.end(pad, false) - crossFrom;
        int cross = axis.clamp(
            *item, false,
            axis.of(wanted[i], false) > 0 ? axis.of(wanted[i], false) : detail::to_coord(crossSpace));
        if (place) place(item, axis.rect(cursor, cursor + length, crossFrom - crossShift, crossFrom - crossShift + cross));
        cursor += int64_t{length} + axis.end(pad, true) + childPadding;
        crossExtent = std::max(crossExtent, int64_t{axis.start(pad, false)} + cross + axis.end(pad, false));
    }
    return Extent{flowCount > 0 ? cursor - childPadding - origin : 0, crossExtent};
}

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const {
    return L"VerticalLayoutUI";
}

void CVerticalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutScrolled([this](RECT view, SIZE offset, bool place) {
        // Two pointers fit std::function's own buffer: no allocation per layout pass.
        const std::function<void(CControlUI*, RECT)> placing =
            place ? [this, &view](CControlUI* c, RECT rc) { PlaceChild(c, rc, view); } : std::function<void(CControlUI*, RECT)>();
        Extent extent = LayOutLinear(m_items, view, m_iChildPadding, Axis{true}, offset,
                                     [this](CControlUI* c) { SetFloatPos(c); }, placing);
        return ContentSize{extent.cross, extent.main};
    });
}

LPCTSTR CHorizontalLayoutUI::GetClass() const {
    return L"HorizontalLayoutUI";
}

void CHorizontalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutScrolled([this](RECT view, SIZE offset, bool place) {
        const std::function<void(CControlUI*, RECT)> placing =
            place ? [this, &view](CControlUI* c, RECT rc) { PlaceChild(c, rc, view); } : std::function<void(CControlUI*, RECT)>();
        Extent extent = LayOutLinear(m_items, view, m_iChildPadding, Axis{false}, offset,
                                     [this](CControlUI* c) { SetFloatPos(c); }, placing);
        return ContentSize{extent.main, extent.cross};
    });
}

}  // namespace UiLib
