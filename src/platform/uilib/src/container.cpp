#include "uilib/container.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <optional>

#include "changed_value.h"
#include "attributes.h"
#include "geometry.h"
#include "paint_region.h"
#include "plain_paint.h"
#include "render.h"
#include "scroll_bar.h"
#include "uilib/paint_manager.h"

namespace UiLib {

struct CContainerUI::Scroll {
    explicit Scroll(CContainerUI* owner) : owner(owner) {}
    CContainerUI* owner;
    bool v_enabled = false;
    bool h_enabled = false;
    // The last layout: its rectangle and scroll position; and the layout request count right
    // after a scroll that was the only change since (none: a full layout is due).
    bool laid_out = false;
    RECT laid_rect{};
    SIZE laid_pos{};
    std::optional<unsigned> scroll_request;
    // Likewise after moves of children among themselves that were the only change since: the
    // request count after the last of them and the places from `moved_first` to `moved_last`.
    std::optional<unsigned> move_request;
    size_t moved_first = 0;
    size_t moved_last = 0;
    // Children were also added or removed: the changed places run from `moved_first` to the
    // last child and the content's length may differ.
    bool moved_to_end = false;
    // Children added, removed or reordered otherwise since the last layout.
    bool children_changed = false;
    // A container shifting kept children, moved by a scroll: the children a paint has to visit,
    // the flow children from `first` to `last` (none: first > last), found while moving them.
    // Kept while its children are those of that move: a change of the list or the layout
    // request count, a new layout or a floating child forgets it (a paint then visits all).
    struct Shown {
        bool known = false;
        size_t first = 1;
        size_t last = 0;
        size_t count = 0;
        unsigned requests = 0;
    } shown;
    // What the last layout found in view, whatever changed since: the children before a change
    // keep their places, so those of them in view are still the ones it found.
    Shown laid;
    int step = 20;
    detail::ScrollBar v = vertical_bar(true);
    detail::ScrollBar h = vertical_bar(false);

    // The bar controls are made when first needed: most containers (every row of a long list)
    // never scroll.
    CScrollBarUI& bar(bool vertical) {
        std::unique_ptr<CScrollBarUI>& made = vertical ? v_bar : h_bar;
        if (!made) {
            made = std::make_unique<CScrollBarUI>(owner, !vertical);
            if (owner->m_pManager) made->SetManager(owner->m_pManager, owner);
        }
        return *made;
    }
    CScrollBarUI* made_bar(bool vertical) const { return (vertical ? v_bar : h_bar).get(); }
    // The bars made so far, each with its container as its parent.
    template <class Visit>
    void each_made_bar(Visit visit) const {
        for (bool vertical : {true, false})
            if (CScrollBarUI* made = made_bar(vertical)) visit(*made);
    }
    // Puts the bars at their drawn rectangles (a bar not made yet is made once it shows).
    void place_bars() {
        for (bool vertical : {true, false}) {
            const RECT rc = vertical ? owner->GetVScrollBarRect() : owner->GetHScrollBarRect();
            if (rc.right > rc.left || made_bar(vertical)) bar(vertical).SetPos(rc);
        }
    }

    static detail::ScrollBar vertical_bar(bool vertical) {
        detail::ScrollBar bar;
        bar.vertical = vertical;
        return bar;
    }

private:
    std::unique_ptr<CScrollBarUI> v_bar;
    std::unique_ptr<CScrollBarUI> h_bar;
};

// What a container reads while it has no scroll record: nothing enabled, every position,
// range and bar empty. Never written.
const CContainerUI::Scroll& CContainerUI::ScrollState() const {
    static const Scroll none(nullptr);
    return m_scroll ? *m_scroll : none;
}

CContainerUI::Scroll& CContainerUI::MadeScroll() {
    if (!m_scroll) m_scroll = std::make_unique<Scroll>(this);
    return *m_scroll;
}

void CContainerUI::ForgetChildren() {
    if (!m_scroll) return;
    m_scroll->shown.known = false;
    m_scroll->children_changed = true;
}

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    m_bAutoDestroy = true;
    RemoveAll();
}

LPCTSTR CContainerUI::GetClass() const {
    return L"ContainerUI";
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_items.size() ? m_items[static_cast<size_t>(index)]
                                                                     : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    return ChildIndex(control);
}

int CContainerUI::ChildIndex(CControlUI* control) const {
    auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void CContainerUI::MarkHeld(CControlUI* child, bool held) {
    unsigned char& count = child->m_nHeld;
    if (count == UCHAR_MAX) return;
    if (held) ++count;
    else if (count > 0) --count;
}

bool CContainerUI::Holds(const CControlUI* control) const {
    // Only a control held somewhere needs the search (new rows, the paging case, do not).
    if (control->m_nHeld == 0) return false;
    return std::find(m_items.begin(), m_items.end(), control) != m_items.end();
}

bool CContainerUI::OnlyPlacesChanged() const {
    const Scroll& seen = ScrollState();
    return m_bShiftKept && seen.laid_out && !seen.children_changed &&
           (!IsUpdateNeeded() || seen.move_request == m_nUpdateRequests);
}

void CContainerUI::NotePlacesChanged(bool onlyPlaces, size_t first, size_t last, bool toEnd) {
    if (!onlyPlaces) {
        ForgetChildren();
        return;
    }
    Scroll& scroll = *m_scroll;
    const bool earlier = scroll.move_request.has_value();
    scroll.shown.known = false;
    scroll.moved_first = earlier ? std::min(scroll.moved_first, first) : first;
    scroll.moved_last = earlier ? std::max(scroll.moved_last, last) : last;
    scroll.moved_to_end = toEnd || (earlier && scroll.moved_to_end);
    scroll.move_request = m_nUpdateRequests;
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control || index < 0 || static_cast<size_t>(index) > m_items.size() || Holds(control)) {
        return false;
    }
    // In a column of kept rows the rows before the new one keep their places.
    const bool onlyPlaces = PlacesInColumn() && OnlyPlacesChanged();
    m_items.insert(m_items.begin() + index, control);
    MarkHeld(control, true);
    control->SetManager(m_pManager, this);
    NeedParentUpdate();
    if (onlyPlaces) NeedUpdate();
    NotePlacesChanged(onlyPlaces, static_cast<size_t>(index), m_items.size() - 1, true);
    return true;
}

bool CContainerUI::AddRunAt(const std::vector<CControlUI*>& controls, int index) {
    if (index < 0 || static_cast<size_t>(index) > m_items.size()) return false;
    std::vector<CControlUI*> sorted = controls;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    for (const CControlUI* control : controls)
        if (!control || Holds(control)) return false;
    if (controls.empty()) return true;
    ForgetChildren();
    m_items.insert(m_items.begin() + index, controls.begin(), controls.end());
    for (CControlUI* control : controls) MarkHeld(control, true);
    for (CControlUI* control : controls) control->SetManager(m_pManager, this);
    NeedParentUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control) {
    const int index = ChildIndex(control);
    return index >= 0 && RemoveChildAt(index);
}

bool CContainerUI::RemoveChildAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return false;
    CControlUI* control = m_items[static_cast<size_t>(index)];
    const bool onlyPlaces = PlacesInColumn() && OnlyPlacesChanged();
    m_items.erase(m_items.begin() + index);
    MarkHeld(control, false);
    if (m_bAutoDestroy) {
        delete control;
    } else if (m_pManager) {
        m_pManager->ReapObjects(control);
    }
    NeedParentUpdate();
    if (onlyPlaces) NeedUpdate();
    NotePlacesChanged(onlyPlaces, static_cast<size_t>(index), m_items.size(), true);
    return true;
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    return MoveChildAt(ChildIndex(control), index);
}

bool CContainerUI::MoveChildAt(int from, int index) {
    if (from < 0 || static_cast<size_t>(from) >= m_items.size() || index < 0 ||
        static_cast<size_t>(index) >= m_items.size()) {
        return false;
    }
    const bool onlyPlaces = OnlyPlacesChanged();
    MoveElement(m_items, static_cast<size_t>(from), static_cast<size_t>(index));
    NeedUpdate();
    Invalidate();
    NotePlacesChanged(onlyPlaces, static_cast<size_t>(std::min(from, index)), static_cast<size_t>(std::max(from, index)),
                      false);
    return true;
}

bool CContainerUI::SetItemOrder(const std::vector<CControlUI*>& order) {
    std::vector<CControlUI*> given = order;
    std::vector<CControlUI*> held(m_items.begin(), m_items.end());
    std::sort(given.begin(), given.end());
    std::sort(held.begin(), held.end());
    if (given != held) {
        return false;
    }
    ForgetChildren();
    m_items.assign(order.begin(), order.end());
    NeedUpdate();
    Invalidate();
    return true;
}

void CContainerUI::RemoveAll() {
    ForgetChildren();
    const std::vector<CControlUI*> items(m_items.begin(), m_items.end());
    m_items.clear();
    for (CControlUI* item : items) {
        MarkHeld(item, false);
        if (m_bAutoDestroy) {
            delete item;
        } else if (m_pManager) {
            m_pManager->ReapObjects(item);
        }
    }
    NeedParentUpdate();
}

void CContainerUI::SetInset(RECT rc) {
    if (detail::assign_changed(m_rcInset, rc)) NeedParentUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    if (detail::assign_changed(m_iChildPadding, padding)) NeedParentUpdate();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    // The page first: the children take it from here.
    TakeParent(parent);
    for (CControlUI* item : m_items) {
        item->SetManager(manager, this);
    }
    if (m_scroll) m_scroll->each_made_bar([&](CScrollBarUI& bar) { bar.SetManager(manager, this); });
    CControlUI::SetManager(manager, parent);
}

void CContainerUI::PageChanged() {
    CControlUI::PageChanged();
    for (CControlUI* item : m_items) item->PageChanged();
    if (m_scroll) m_scroll->each_made_bar([](CScrollBarUI& bar) { bar.PageChanged(); });
}

RECT CContainerUI::InnerRect() const {
    return detail::deflated(m_rcItem, m_rcInset);
}

RECT CContainerUI::ViewRect() const {
    RECT view = InnerRect();
    const Scroll& scroll = ScrollState();
    if (scroll.v.shown()) {
        view.right = std::max(view.left, view.right - detail::kScrollBarSize);
    }
    if (scroll.h.shown()) {
        view.bottom = std::max(view.top, view.bottom - detail::kScrollBarSize);
    }
    return view;
}

void CContainerUI::SetFloatPos(CControlUI* child) {
    POINT xy = child->GetFixedXY();
    child->SetPos(detail::placed(int64_t{m_rcItem.left} + xy.x, int64_t{m_rcItem.top} + xy.y,
                                 child->GetFixedWidth(), child->GetFixedHeight()));
}

bool CContainerUI::ShiftScrolledChildren() {
    if (!m_bShiftKept || !m_scroll) return false;
    Scroll& scroll = *m_scroll;
    if (!scroll.laid_out || scroll.scroll_request != m_nUpdateRequests || scroll.laid_rect != m_rcItem) {
        return false;
    }
    const int dx = scroll.laid_pos.cx - scroll.h.pos;
    const int dy = scroll.laid_pos.cy - scroll.v.pos;
    const RECT view = ViewRect();
    Scroll::Shown shown;
    shown.known = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            shown.known = false;
            continue;
        }
        const RECT& now = item->GetPos();
        const RECT moved{now.left + dx, now.top + dy, now.right + dx, now.bottom + dy};
        PlaceChild(item, moved, view);
        if (detail::intersects(moved, view)) {
            if (shown.first > shown.last) shown.first = i;
            shown.last = i;
        }
    }
    shown.count = m_items.size();
    scroll.shown = shown;
    return true;
}

bool CContainerUI::PlaceMovedChildren() {
    Scroll& scroll = *m_scroll;
    if (!PlacesInColumn() || !m_bShiftKept || !scroll.laid_out || scroll.children_changed ||
        scroll.move_request != m_nUpdateRequests ||
        scroll.laid_rect != m_rcItem || scroll.laid_pos != SIZE{scroll.h.pos, scroll.v.pos}) {
        return false;
    }
    if (scroll.moved_to_end) return PlaceChildrenFromChange();
    if (scroll.moved_last >= m_items.size()) return false;
    // The moved children are the ones that held these places: they fill the same span, each at
    // the height it has (or, waiting for a layout, now asks), one below the other.
    const RECT view = ViewRect();
    int64_t top = INT64_MAX;
    int64_t bottom = INT64_MIN;
    int64_t length = 0;
    int flow = 0;
    for (size_t i = scroll.moved_first; i <= scroll.moved_last; ++i) {
        CControlUI* item = m_items[i];
        if (item->IsFloat()) return false;
        if (!item->IsVisible()) continue;
        const RECT& rc = item->GetPos();
        const RECT& pad = item->GetPadding();
        if (item->IsUpdateNeeded()) {
            const SIZE space{rc.right - rc.left, rc.bottom - rc.top};
            if (item->EstimateSize(space).cy != space.cy) return false;
        }
        top = std::min<int64_t>(top, int64_t{rc.top} - pad.top);
        bottom = std::max<int64_t>(bottom, int64_t{rc.bottom} + pad.bottom);
        length += int64_t{pad.top} + (rc.bottom - rc.top) + pad.bottom;
        ++flow;
    }
    if (flow > 0 && bottom - top != length + int64_t{flow - 1} * m_iChildPadding) return false;
    int64_t cursor = top;
    for (size_t i = scroll.moved_first; i <= scroll.moved_last; ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        const RECT rc = item->GetPos();
        const RECT& pad = item->GetPadding();
        const int64_t from = cursor + pad.top;
        PlaceChild(item, detail::placed(rc.left, from, rc.right - rc.left, rc.bottom - rc.top), view);
        cursor = from + (rc.bottom - rc.top) + pad.bottom + m_iChildPadding;
    }
    return true;
}

bool CContainerUI::PlaceChildrenFromChange() {
    Scroll& scroll = *m_scroll;
    if (scroll.h_enabled || scroll.moved_first > m_items.size()) return false;
    const RECT view = ViewRect();
    const auto in_view = [&view](const RECT& rc) { return rc.bottom > view.top && rc.top < view.bottom; };
    // The content ends at the last flow child; the first changed one follows the last before it.
    const int64_t origin = int64_t{view.top} - scroll.v.pos;
    int64_t end = origin;
    bool flow = false;
    for (size_t i = scroll.moved_first; i-- > 0;) {
        const CControlUI* item = m_items[i];
        if (!item->IsVisible() || item->IsFloat()) continue;
        end = int64_t{item->GetPos().bottom} + item->GetPadding().bottom;
        flow = true;
        break;
    }
    const int64_t top = flow ? end + m_iChildPadding : origin;
    // Each child from there, in one walk (a long list's rows are touched once), at the size it has
    // or, waiting for a layout, asks, across as a full layout gives it; one sharing the rest of the
    // view, or a bar that would show or hide, needs a full layout, which places them all again.
    Scroll::Shown shown;
    shown.known = true;
    int64_t cursor = top;
    for (size_t i = scroll.moved_first; i < m_items.size(); ++i) {
        CControlUI* item = m_items[i];
        if (item->IsFloat()) return false;
        if (!item->IsVisible()) continue;
        const RECT& rc = item->GetPos();
        const RECT& pad = item->GetPadding();
        SIZE size{rc.right - rc.left, rc.bottom - rc.top};
        if (item->IsUpdateNeeded() || size.cx <= 0) {
            const SIZE space{std::max(0, view.right - view.left - pad.left - pad.right),
                             std::max(0, view.bottom - view.top - pad.top - pad.bottom)};
            const SIZE wanted = item->EstimateSize(space);
            if (wanted.cy <= 0) return false;
            size.cy = std::clamp(wanted.cy, item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
            size.cx = std::clamp(wanted.cx > 0 ? wanted.cx : space.cx, item->GetMinWidth(),
                                 std::max(item->GetMinWidth(), item->GetMaxWidth()));
        }
        const int64_t from = cursor + pad.top;
        const RECT placed = detail::placed(int64_t{view.left} + pad.left, from, size.cx, size.cy);
        PlaceChild(item, placed, view);
        if (in_view(placed)) {
            if (shown.first > shown.last) shown.first = i;
            shown.last = i;
        }
        end = from + size.cy + pad.bottom;
        cursor = end + m_iChildPadding;
    }
    const int64_t length = end - origin;
    const bool needV = scroll.v_enabled && length > scroll.v.visible;
    if (needV != scroll.v.shown()) return false;
    const int range = needV ? detail::to_coord(length - scroll.v.visible) : 0;
    if (scroll.v.pos > range) return false;
    scroll.v.range = range;
    scroll.place_bars();
    // The children a paint visits: those placed in view and the unchanged ones in view before
    // them, found from the change upwards while the change is not below the view; below it,
    // they are those the last layout found before the change.
    if (top >= view.bottom) {
        const Scroll::Shown& before = scroll.laid;
        if (!before.known) return true;
        if (before.first <= before.last && before.first < scroll.moved_first) {
            shown.first = before.first;
            shown.last = std::min(before.last, scroll.moved_first - 1);
        }
    }
    for (size_t i = top >= view.bottom ? 0 : scroll.moved_first; i-- > 0;) {
        const CControlUI* item = m_items[i];
        if (item->IsFloat()) return true;
        if (!item->IsVisible()) continue;
        if (!in_view(item->GetPos())) break;
        if (shown.first > shown.last) shown.last = i;
        shown.first = i;
    }
    shown.count = m_items.size();
    shown.requests = m_nUpdateRequests;
    scroll.shown = shown;
    return true;
}

void CContainerUI::LayOutScrolled(const std::function<ContentSize(RECT view, SIZE offset, bool place)>& layOut) {
    // Most containers (the rows of a long list) never scroll: without a record nothing shows a
    // bar or moves, and the children are placed once at the inner area.
    if (!m_scroll && !m_bShiftKept) {
        layOut(InnerRect(), SIZE{}, true);
        return;
    }
    Scroll& scroll = MadeScroll();
    scroll.shown.known = false;
    // Each way of laying out leaves what it found in view for the next layout's change.
    struct note_laid {
        Scroll& scroll;
        ~note_laid() { scroll.laid = scroll.shown; }
    } const noted{scroll};
    const bool placed = PlaceMovedChildren();
    scroll.move_request.reset();
    scroll.moved_to_end = false;
    scroll.children_changed = false;
    if (placed) {
        scroll.scroll_request.reset();
        return;
    }
    const bool shifted = ShiftScrolledChildren();
    scroll.scroll_request.reset();
    scroll.laid_out = true;
    scroll.laid_rect = m_rcItem;
    scroll.laid_pos = SIZE{scroll.h.pos, scroll.v.pos};
    if (shifted) {
        scroll.place_bars();
        scroll.shown.requests = m_nUpdateRequests;
        return;
    }
    const RECT inner = InnerRect();
    // A bar takes a strip from the view, which may make the content overflow the other axis:
    // settle which bars show in at most two more passes.
    bool showV = false;
    bool showH = false;
    RECT view = inner;
    ContentSize content;
    for (int pass = 0; pass < 3; ++pass) {
        view = inner;
        if (showV) {
            view.right = std::max(view.left, view.right - detail::kScrollBarSize);
        }
        if (showH) {
            view.bottom = std::max(view.top, view.bottom - detail::kScrollBarSize);
        }
        content = layOut(view, SIZE{showH ? scroll.h.pos : 0, showV ? scroll.v.pos : 0}, !m_bShiftKept);
        const bool needV = scroll.v_enabled && content.cy > int64_t{view.bottom} - view.top;
        const bool needH = scroll.h_enabled && content.cx > int64_t{view.right} - view.left;
        if (needV == showV && needH == showH) {
            break;
        }
        showV = showV || needV;
        showH = showH || needH;
    }
    auto settle = [](detail::ScrollBar& bar, bool shown, int64_t length, int visible, RECT track) {
        bar.visible = std::max(0, visible);
        bar.range = shown ? detail::to_coord(std::max<int64_t>(0, length - bar.visible)) : 0;
        bar.track = shown ? track : RECT{};
        const int pos = std::clamp(bar.pos, 0, bar.range);
        const bool moved = pos != bar.pos;
        bar.pos = pos;
        return moved;
    };
    const bool movedV = settle(scroll.v, showV, content.cy, view.bottom - view.top,
                               RECT{view.right, view.top, inner.right, view.bottom});
    const bool movedH = settle(scroll.h, showH, content.cx, view.right - view.left,
                               RECT{view.left, view.bottom, view.right, inner.bottom});
    if (movedV || movedH || m_bShiftKept) {
        layOut(view, SIZE{scroll.h.pos, scroll.v.pos}, true);
    }
    scroll.laid_pos = SIZE{scroll.h.pos, scroll.v.pos};
    scroll.place_bars();
    if (m_bShiftKept) NoteShownChildren(ViewRect());
}

void CContainerUI::NoteShownChildren(const RECT& view) {
    Scroll::Shown shown;
    const auto [placed_first, placed_end] = PlacedChildren();
    for (size_t i = placed_first; i < std::min(placed_end, m_items.size()); ++i) {
        const CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) return;
        if (detail::intersects(item->GetPos(), view)) {
            if (shown.first > shown.last) shown.first = i;
            shown.last = i;
        }
    }
    shown.known = true;
    shown.count = m_items.size();
    shown.requests = m_nUpdateRequests;
    m_scroll->shown = shown;
}

std::pair<size_t, size_t> CContainerUI::ChildrenToVisit() const {
    const Scroll::Shown& shown = ScrollState().shown;
    if (!m_bShiftKept || !shown.known || shown.count != m_items.size() || shown.requests != m_nUpdateRequests)
        return {0, m_items.size()};
    return {shown.first, shown.first > shown.last ? shown.first : shown.last + 1};
}

void CContainerUI::PlaceChild(CControlUI* child, RECT rc, const RECT& view) {
    const RECT& now = child->GetPos();
    const auto outside = [&view](const RECT& r) {
        return r.bottom <= view.top || r.top >= view.bottom || r.right <= view.left || r.left >= view.right;
    };
    if (m_bShiftKept && outside(now) && outside(rc)) {
        child->Park(rc);
        return;
    }
    if (m_bShiftKept && !child->IsUpdateNeeded() && now.right - now.left == rc.right - rc.left &&
        now.bottom - now.top == rc.bottom - rc.top) {
        if (now.left != rc.left || now.top != rc.top) child->Shift(rc.left - now.left, rc.top - now.top);
        else PlaceAskingInside(child);
        return;
    }
    if (!m_bShiftKept) {
        child->SetPos(rc);
        return;
    }
    // A row making its content as it comes into view asks its list for a layout; while its size
    // stays what this layout gave it, that request is already served.
    const unsigned requests = m_nUpdateRequests;
    const bool needed = m_bUpdateNeeded;
    const SIZE space{rc.right - rc.left, rc.bottom - rc.top};
    const SIZE wanted = child->EstimateSize(space);
    child->SetPos(rc);
    if (m_nUpdateRequests != requests && child->EstimateSize(space) == wanted) {
        m_nUpdateRequests = requests;
        m_bUpdateNeeded = needed;
    }
}

void CContainerUI::PlaceAskingInside(CControlUI* child) {
    auto* box = dynamic_cast<CContainerUI*>(child);
    if (!box) return;
    for (CControlUI* item : box->m_items) {
        if (!item->IsVisible()) continue;
        if (item->IsUpdateNeeded()) item->SetPos(item->GetPos());
        else PlaceAskingInside(item);
    }
}

void CContainerUI::Shift(int dx, int dy) {
    if (IsUpdateNeeded()) {
        CControlUI::Shift(dx, dy);
        return;
    }
    Invalidate();
    m_rcItem = RECT{m_rcItem.left + dx, m_rcItem.top + dy, m_rcItem.right + dx, m_rcItem.bottom + dy};
    for (CControlUI* item : m_items) item->Shift(dx, dy);
    if (m_scroll) {
        for (detail::ScrollBar* bar : {&m_scroll->v, &m_scroll->h})
            if (bar->track.right > bar->track.left)
                bar->track =
                    RECT{bar->track.left + dx, bar->track.top + dy, bar->track.right + dx, bar->track.bottom + dy};
        m_scroll->place_bars();
    }
    Invalidate();
}

void CContainerUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutScrolled([this](RECT view, SIZE offset, bool place) {
        ContentSize content;
        for (CControlUI* item : m_items) {
            if (!item->IsVisible()) {
                continue;
            }
            if (item->IsFloat()) {
                if (place) SetFloatPos(item);
                continue;
            }
            const RECT& pad = item->GetPadding();
            RECT area = detail::deflated(view, pad);
            SIZE space{std::max(0, area.right - area.left), std::max(0, area.bottom - area.top)};
            SIZE wanted = item->EstimateSize(space);
            int cx = std::clamp(wanted.cx > 0 ? wanted.cx : space.cx, item->GetMinWidth(),
                                std::max(item->GetMinWidth(), item->GetMaxWidth()));
            int cy = std::clamp(wanted.cy > 0 ? wanted.cy : space.cy, item->GetMinHeight(),
                                std::max(item->GetMinHeight(), item->GetMaxHeight()));
            if (place)
                PlaceChild(item,
                           detail::placed(int64_t{area.left} - offset.cx, int64_t{area.top} - offset.cy, cx, cy),
                           view);
            content.cx = std::max(content.cx, int64_t{pad.left} + cx + pad.right);
            content.cy = std::max(content.cy, int64_t{pad.top} + cy + pad.bottom);
        }
        return content;
    });
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    if (!m_scroll && !vertical && !horizontal) return;
    Scroll& scroll = MadeScroll();
    scroll.v_enabled = vertical;
    scroll.h_enabled = horizontal;
    NeedUpdate();
}

bool CContainerUI::IsScrollBarEnabled() const {
    return ScrollState().v_enabled;
}

bool CContainerUI::IsHScrollBarEnabled() const {
    return ScrollState().h_enabled;
}

SIZE CContainerUI::GetScrollPos() const {
    return SIZE{ScrollState().h.pos, ScrollState().v.pos};
}

SIZE CContainerUI::GetScrollRange() const {
    return SIZE{ScrollState().h.range, ScrollState().v.range};
}

void CContainerUI::SetScrollPos(SIZE pos) {
    // Without a record both ranges are 0: nothing moves.
    if (!m_scroll) return;
    const int x = std::clamp(pos.cx, 0, m_scroll->h.range);
    const int y = std::clamp(pos.cy, 0, m_scroll->v.range);
    const bool movedX = x != m_scroll->h.pos;
    const bool movedY = y != m_scroll->v.pos;
    if (!movedX && !movedY) {
        return;
    }
    m_scroll->h.pos = x;
    m_scroll->v.pos = y;
    // Nothing else asked for a layout since the last one (or only earlier scrolls did).
    const bool onlyScrolled = !IsUpdateNeeded() || m_scroll->scroll_request == m_nUpdateRequests;
    NeedUpdate();
    if (onlyScrolled) {
        m_scroll->scroll_request = m_nUpdateRequests;
    } else {
        m_scroll->scroll_request.reset();
    }
    if (!m_pManager) {
        return;
    }
    m_pManager->ContentMovedUnderPointer();
    std::weak_ptr<void> alive = GetLifeToken();
    if (movedY) {
        m_pManager->SendNotify(&m_scroll->bar(true), L"scroll", static_cast<WPARAM>(y));
    }
    if (movedX && !alive.expired()) {
        m_pManager->SendNotify(&m_scroll->bar(false), L"scroll", static_cast<WPARAM>(x));
    }
}

void CContainerUI::HomeUp() {
    SetScrollPos(SIZE{ScrollState().h.pos, 0});
}

int CContainerUI::GetScrollStepSize() const {
    return ScrollState().step;
}

void CContainerUI::SetScrollStepSize(int step) {
    MadeScroll().step = std::max(1, step);
}

// An enabled axis has a record.
CScrollBarUI* CContainerUI::GetVerticalScrollBar() const {
    return ScrollState().v_enabled ? &m_scroll->bar(true) : nullptr;
}

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const {
    return ScrollState().h_enabled ? &m_scroll->bar(false) : nullptr;
}

void CContainerUI::LineUp() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos, scroll.v.pos - scroll.step});
}

void CContainerUI::LineDown() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos, scroll.v.pos + scroll.step});
}

void CContainerUI::PageUp() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos, scroll.v.pos - std::max(scroll.step, scroll.v.visible)});
}

void CContainerUI::PageDown() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos, scroll.v.pos + std::max(scroll.step, scroll.v.visible)});
}

void CContainerUI::LineLeft() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos - scroll.step, scroll.v.pos});
}

void CContainerUI::LineRight() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos + scroll.step, scroll.v.pos});
}

void CContainerUI::EndDown() {
    const Scroll& scroll = ScrollState();
    SetScrollPos(SIZE{scroll.h.pos, scroll.v.range});
}

RECT CContainerUI::GetVScrollBarRect() const {
    return ScrollState().v.shown() ? ScrollState().v.track : RECT{};
}

RECT CContainerUI::GetVScrollThumbRect() const {
    return ScrollState().v.shown() ? ScrollState().v.thumb() : RECT{};
}

RECT CContainerUI::GetHScrollBarRect() const {
    return ScrollState().h.shown() ? ScrollState().h.track : RECT{};
}

RECT CContainerUI::GetHScrollThumbRect() const {
    return ScrollState().h.shown() ? ScrollState().h.thumb() : RECT{};
}

bool CContainerUI::ScrollBarEvent(TEventUI& event) {
    if (!m_scroll) return false;
    Scroll& scroll = *m_scroll;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            for (detail::ScrollBar* bar : {&scroll.v, &scroll.h}) {
                if (!bar->shown() || !detail::contains(bar->track, event.ptMouse)) {
                    continue;
                }
                CScrollBarUI* control = &scroll.bar(bar->vertical);
                const RECT thumb = bar->thumb();
                const int at = bar->along(event.ptMouse);
                const bool before = detail::contains(bar->arrow(-1), event.ptMouse);
                const bool held = before || detail::contains(bar->arrow(1), event.ptMouse) ||
                                  detail::contains(thumb, event.ptMouse);
                // Arrows and the thumb are held: their release may come outside the window.
                if (held && m_pManager) {
                    m_pManager->SetCapture();
                }
                if (before || detail::contains(bar->arrow(1), event.ptMouse)) {
                    control->PressArrow(before ? -1 : 1);
                } else if (held) {
                    bar->dragging = true;
                    bar->drag_from = at;
                    bar->drag_pos = bar->pos;
                } else {
                    // A press on the track pages towards the point.
                    const int page = std::max(m_scroll->step, bar->visible);
                    const int step = at < (bar->vertical ? thumb.top : thumb.left) ? -page : page;
                    SIZE pos = GetScrollPos();
                    (bar->vertical ? pos.cy : pos.cx) += step;
                    SetScrollPos(pos);
                }
                return true;
            }
            return false;
        case UIEVENT_MOUSEMOVE:
            for (detail::ScrollBar* bar : {&scroll.v, &scroll.h}) {
                if (bar->dragging) {
                    SIZE pos = GetScrollPos();
                    (bar->vertical ? pos.cy : pos.cx) = bar->dragged_to(bar->along(event.ptMouse));
                    SetScrollPos(pos);
                    return true;
                }
            }
            return false;
        case UIEVENT_BUTTONUP: {
            bool held = scroll.v.dragging || scroll.h.dragging;
            scroll.v.dragging = false;
            scroll.h.dragging = false;
            for (bool vertical : {true, false}) {
                if (CScrollBarUI* made = scroll.made_bar(vertical)) {
                    held = made->IsArrowHeld() || held;
                    made->ReleaseArrow();
                }
            }
            return held;
        }
        default:
            return false;
    }
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (ScrollBarEvent(event)) {
        return;
    }
    if (event.Type == UIEVENT_SCROLLWHEEL && (ScrollState().v_enabled || ScrollState().h_enabled)) {
        // The wheel scrolls the vertical content; a container scrolling only sideways moves that way.
        const bool up = GET_WHEEL_DELTA_WPARAM(event.wParam) > 0;
        if (ScrollState().v_enabled) {
            up ? LineUp() : LineDown();
        } else {
            up ? LineLeft() : LineRight();
        }
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::PaintScrollBars(QPainter& painter) {
    if (!m_scroll) return;
    if (m_scroll->v.shown()) {
        m_scroll->bar(true).PaintBar(painter, m_scroll->v.track, m_scroll->v.arrow(-1), m_scroll->v.arrow(1),
                                  m_scroll->v.thumb());
    }
    if (m_scroll->h.shown()) {
        m_scroll->bar(false).PaintBar(painter, m_scroll->h.track, m_scroll->h.arrow(-1), m_scroll->h.arrow(1),
                                  m_scroll->h.thumb());
    }
}

CControlUI* CContainerUI::FindControl(LPCTSTR name) {
    if (CControlUI* self = CControlUI::FindControl(name)) {
        return self;
    }
    for (CControlUI* item : m_items) {
        if (CControlUI* found = item->FindControl(name)) {
            return found;
        }
    }
    return nullptr;
}

CControlUI* CContainerUI::FindControlAt(POINT pt, UINT flags) {
    if (((flags & UIFIND_VISIBLE) && !IsVisible()) || ((flags & UIFIND_ENABLED) && !IsEnabled()) ||
        ((flags & UIFIND_HITTEST) && !detail::contains(m_rcItem, pt))) {
        return nullptr;
    }
    const bool hitTest = (flags & UIFIND_HITTEST) != 0;
    // The bars belong to the container: a point on them finds the container itself.
    if (hitTest && (detail::contains(GetVScrollBarRect(), pt) || detail::contains(GetHScrollBarRect(), pt))) {
        return this;
    }
    if (m_bMouseChildEnabled || !(flags & UIFIND_MOUSEENABLED)) {
        // Like their painting, a child is hit only within the view (a floating one within the
        // container's rectangle).
        const RECT view = ViewRect();
        auto visit = [&](CControlUI* item) -> CControlUI* {
            if (hitTest && !detail::contains(item->IsFloat() ? m_rcItem : view, pt)) {
                return nullptr;
            }
            return item->FindControlAt(pt, flags);
        };
        // A point is found only in the children a paint visits: a long list's rows out of its
        // view are not asked at every move of the pointer.
        const auto [from, to] = hitTest ? ChildrenToVisit() : std::pair<size_t, size_t>{0, m_items.size()};
        if (flags & UIFIND_TOP_FIRST) {
            for (size_t i = to; i-- > from;) {
                if (CControlUI* found = visit(m_items[i])) {
                    return found;
                }
            }
        } else {
            for (size_t i = from; i < to; ++i) {
                if (CControlUI* found = visit(m_items[i])) {
                    return found;
                }
            }
        }
    }
    return CControlUI::FindControlAt(pt, flags);
}

void CContainerUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"inset")) {
        SetInset(detail::parse_rect(value));
    } else if (detail::same(name, L"childpadding")) {
        SetChildPadding(detail::parse_int(value));
    } else if (detail::same(name, L"mousechild")) {
        SetMouseChildEnabled(detail::parse_bool(value));
    } else if (detail::same(name, L"vscrollbar")) {
        EnableScrollBar(detail::parse_bool(value), ScrollState().h_enabled);
    } else if (detail::same(name, L"scrollstepsize")) {
        SetScrollStepSize(detail::parse_int(value));
    } else if (detail::same(name, L"vscrollbarstyle")) {
        MadeScroll().bar(true).ApplyStyle(value);
    } else if (detail::same(name, L"hscrollbarstyle")) {
        MadeScroll().bar(false).ApplyStyle(value);
    } else if (detail::same(name, L"hscrollbar")) {
        EnableScrollBar(ScrollState().v_enabled, detail::parse_bool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CContainerUI::PaintChildren(QPainter& painter, const RECT& rcPaint) {
    const RECT view = ViewRect();
    const auto [from, to] = ChildrenToVisit();
    for (size_t i = from; i < to; ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) {
            continue;
        }
        const RECT& clip = item->IsFloat() ? m_rcItem : view;
        if (!detail::intersects(clip, rcPaint)) {
            continue;
        }
        if (!detail::intersects(item->GetPos(), rcPaint) || !detail::paint_region::reaches(item->GetPos())) {
            // A shifting list's row out of the paint area may not even be laid out: nothing of
            // it shows.
            if (m_bShiftKept && !item->IsFloat()) continue;
            // Nothing of it is in the paint area: it still paints (controls keep state of their
            // painting), without the painter state a long list would save for each of its rows.
            item->DoPaint(painter, rcPaint);
            continue;
        }
        // A toolkit control inside the clip clips itself to its rectangle and restores the
        // painter: a second state and clip of the same area would change nothing.
        if (detail::plain_paint::painter(*item) && detail::contains(clip, item->GetPos())) {
            item->DoPaint(painter, rcPaint);
            continue;
        }
        painter.save();
        painter.setClipRect(detail::to_qrect(clip), Qt::IntersectClip);
        item->DoPaint(painter, rcPaint);
        painter.restore();
    }
    PaintScrollBars(painter);
}

}  // namespace UiLib
