#pragma once

#include <string>
#include <uilib/container.h>
#include <vector>

namespace UiLib {

class CButtonGifUI;

// The emoticon grid of the picker (tag "FaceCtrl"): 14 columns by 7 rows of 32-pixel cells
// sharing their border lines, the ids in the order added, and a preview button over the cell
// under the mouse (its tooltip the emoticon's text). Ids come from the emoticon catalogue.
class CFaceCtrlUI : public CVerticalLayoutUI {
public:
    static constexpr int kColumns = 14;
    static constexpr int kRows = 7;
    static constexpr int kCell = 32;

    CFaceCtrlUI();
    LPCTSTR GetClass() const override;

    using CVerticalLayoutUI::Add;
    void Add(int id);
    const std::vector<int>& GetIds() const { return m_ids; }
    // The floating preview button (made at initialisation).
    CButtonGifUI* GetPreview() const { return m_preview; }
    // The emoticon under the mouse (-1 and empty while none is shown).
    int GetHoverId() const { return m_hoverId; }
    const std::wstring& GetHoverPath() const { return m_hoverPath; }
    // The rectangle of cell `index` (grid order).
    RECT GetCellRect(int index) const;

    void DoInit() override;
    void DoEvent(TEventUI& event) override;

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    void Hover(POINT pt);
    void HidePreview();

    std::vector<int> m_ids;
    CButtonGifUI* m_preview = nullptr;
    int m_hoverId = -1;
    std::wstring m_hoverPath;
};

}  // namespace UiLib
