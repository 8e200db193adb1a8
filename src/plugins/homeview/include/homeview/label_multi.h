#pragma once

#include <string>
#include <uilib/label.h>
#include <vector>

namespace qel::homeview {

// A label of several word-wrapped lines, at most a given number, the last shown line ending in
// "…" when the text goes on. It is as high as the lines it shows; its estimate is kept per
// available size, so repeated layout passes do not measure the text again.
class LabelMultiUI : public UiLib::CLabelUI {
public:
    UiLib::LPCTSTR GetClass() const override;

    // A null text is refused (logged); an empty one is logged and accepted.
    void SetShowText(const wchar_t* text, int font, UiLib::DWORD colour, int max_lines);
    UiLib::SIZE EstimateSize(UiLib::SIZE available) override;

    // The lines shown at the width of the last estimate.
    std::vector<std::wstring> shown_lines() const;
    // How often the text was measured (each estimate at a new size measures once).
    int measure_count() const { return measures_; }

protected:
    void PaintText(QPainter& painter) override;

private:
    std::wstring text_;
    int font_ = -1;
    UiLib::DWORD colour_ = 0xFF000000;
    int max_lines_ = 0;
    UiLib::RECT text_rect_{};
    UiLib::SIZE estimated_for_{-1, -1};
    int measures_ = 0;
};

}  // namespace qel::homeview
