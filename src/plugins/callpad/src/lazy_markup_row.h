#pragma once

#include <string>
#include <vector>

#include "view_bound_row.h"

namespace qel::callpad {

// A list row whose controls are made from its markup when it first comes into the list's view;
// the texts, pictures and colours given to its controls before then are kept and set then.
class lazy_markup_row : public view_bound_row {
public:
    void set_text(const wchar_t* control, const std::wstring& text);
    void set_bk_image(const wchar_t* control, const std::wstring& image);
    void set_text_color(const wchar_t* control, UiLib::DWORD color);

protected:
    // Makes the row's controls (from its class's parsed markup); false when none were made.
    virtual bool make_controls() = 0;

private:
    enum class field { text, bk_image, text_color };
    struct setting {
        const wchar_t* control;
        field what;
        std::wstring value;
        UiLib::DWORD color;
    };
    void on_enter_view() override;
    void apply(const setting& s);

    bool made_ = false;
    std::vector<setting> pending_;
};

}  // namespace qel::callpad
