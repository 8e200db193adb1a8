/*
 * Arranges the visible children in rows of equally wide cells, each row as high as its tallest
 * tile. SetPos passes the arrangement as a callback to LayOutScrolled; the callback measures on
 * every run, moves children only when `place` is set, and returns the size of the content.
 */
#include "uilib/tile_layout.h"

#include <algorithm>
#include <cstdint>

#include "changed_value.h"
#include "attributes.h"
#include "geometry.h"

namespace UiLib {

LPCTSTR CTileLayoutUI::GetClass() const {
    return L"TileLayoutUI";
}

void CTileLayoutUI::SetColumns(int columns) {
    // At least one column, since SetPos divides by the count.
    if (detail::assign_changed(m_nColumns, std::max(1, columns))) NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    LayOutScrolled([this](RECT view, SIZE offset, bool place) {
        std::vector<CControlUI*> flow;
        for (CControlUI* item : m_items) {
            if (!item->IsVisible()) {
                continue;
            }
            // Floating children take no cell and are positioned on their own.
            if (item->IsFloat()) {
                if (place) SetFloatPos(item);
            } else {
                flow.push_back(item);
            }
        }
        const int64_t width = std::max<int64_t>(0, int64_t{view.right} - view.left);
        // The gaps between columns come off first: 320 wide with 3 columns and a padding of 10
        // gives (320 - 20) / 3 = 100. Too narrow a view gives 0, not a negative width.
        const int64_t cell =
            std::max<int64_t>(0, (width - int64_t{m_nColumns - 1} * m_iChildPadding) / m_nColumns);
        int64_t top = 0;
        for (size_t row = 0; row < flow.size(); row += static_cast<size_t>(m_nColumns)) {
            const size_t end = std::min(flow.size(), row + static_cast<size_t>(m_nColumns));
            std::vector<SIZE> wanted;
            int64_t height = 0;
            for (size_t i = row; i < end; ++i) {
                const RECT& pad = flow[i]->GetPadding();
                SIZE space{detail::to_coord(std::max<int64_t>(0, cell - pad.left - pad.right)), 0};
                wanted.push_back(flow[i]->EstimateSize(space));
                if (wanted.back().cy > 0) {
                    height = std::max(height, int64_t{pad.top} + wanted.back().cy + pad.bottom);
                }
            }
            // When no tile in the row asks for a height, the row is as high as a cell is wide.
            if (height == 0) {
                height = cell;
            }
            for (size_t i = row; i < end && place; ++i) {
                const RECT& pad = flow[i]->GetPadding();
                const SIZE want = wanted[i - row];
                const int64_t left = int64_t{view.left} + int64_t(i - row) * (cell + m_iChildPadding);
                const int64_t cx = std::max<int64_t>(0, cell - pad.left - pad.right);
                const int64_t cy = std::max<int64_t>(0, height - pad.top - pad.bottom);
                // A wanted size of 0 fills the cell and a larger one is cut to it: in a cell of
                // 100 with 5 of padding on each side, 60 stays 60, while 0 and 200 both give 90.
                // Subtracting the offset scrolls the tile.
                PlaceChild(flow[i], detail::placed(left + pad.left - offset.cx,
                                               int64_t{view.top} + top + pad.top - offset.cy,
                                               want.cx > 0 ? std::min<int64_t>(want.cx, cx) : cx,
                                               want.cy > 0 ? std::min<int64_t>(want.cy, cy) : cy), view);
            }
            // The gap goes between rows, not after the last: two rows of 50 with a padding of 10
            // make 110.
            top += height + (end < flow.size() ? m_iChildPadding : 0);
        }
        return ContentSize{width, top};
    });
}

void CTileLayoutUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"columns")) {
        SetColumns(detail::parse_int(value));
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib
