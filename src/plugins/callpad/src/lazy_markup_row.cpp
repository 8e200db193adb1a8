#include "lazy_markup_row.h"

namespace qel::callpad {

void lazy_markup_row::set_text(const wchar_t* control, const std::wstring& text) {
    const setting s{control, field::text, text, 0};
    made_ ? apply(s) : pending_.push_back(s);
}

void lazy_markup_row::set_bk_image(const wchar_t* control, const std::wstring& image) {
    const setting s{control, field::bk_image, image, 0};
    made_ ? apply(s) : pending_.push_back(s);
}

void lazy_markup_row::set_text_color(const wchar_t* control, UiLib::DWORD color) {
    const setting s{control, field::text_color, L"", color};
    made_ ? apply(s) : pending_.push_back(s);
}

void lazy_markup_row::on_enter_view() {
    if (made_ || !make_controls()) return;
    made_ = true;
    for (const setting& s : pending_) apply(s);
    pending_.clear();
    pending_.shrink_to_fit();
}

void lazy_markup_row::apply(const setting& s) {
    UiLib::CControlUI* control = FindControl(s.control);
    if (!control) return;
    switch (s.what) {
        case field::text: control->SetText(s.value.c_str()); break;
        case field::bk_image: control->SetBkImage(s.value.c_str()); break;
        case field::text_color: control->SetTextColor(s.color); break;
    }
}

}  // namespace qel::callpad
