#pragma once

#include <string>
#include <uilib/label.h>

namespace qel::homeview {

// Where the text card's bubble lies in a label at `item`: centred across the item, as wide as the
// text (`text_width`) with the icon (`icon`) and its gaps, as high as the text and 18.
UiLib::RECT text_bubble_rect(const UiLib::RECT& item, int text_width, int text_height, int icon,
                             int top_padding);

// The text card's label: one text wrapped at 65 % of the available width inside a bubble with an
// information icon; as high as the text with margins of 10. It measures again only when the
// available width changes.
class AutoLabel : public UiLib::CLabelUI {
public:
    UiLib::LPCTSTR GetClass() const override;

    // An empty text is logged and kept.
    void SetShowText(const wchar_t* text);
    UiLib::SIZE EstimateSize(UiLib::SIZE available) override;
    void DoPaint(QPainter& painter, const UiLib::RECT& paint) override;

    int wrap_width() const { return text_width_; }
    const UiLib::RECT& text_rect() const { return text_rect_; }
    // How often the text was measured.
    int measure_count() const { return measures_; }

private:
    int cached_width_ = -1;  // no width yet: the first estimate measures
    UiLib::RECT text_rect_{};
    int text_width_ = 0;
    int top_margin_ = 10;
    int bottom_margin_ = 10;
    std::wstring show_text_;
    int measures_ = 0;
};

}  // namespace qel::homeview
