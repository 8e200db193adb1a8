#include "ferlo_host/main_badges.h"

#include <string>

#include "uilib/container.h"
#include "uilib/label.h"
#include "uilib/paint_manager.h"
#include "uilib/picture.h"

namespace ferlo {
namespace {

constexpr int badge_top = 4;
constexpr int badge_height = 16;

struct badge_shape {
    int left;
    int width;
};

// By the text's length: one character, two, three or more.
badge_shape shape_of(std::size_t length) {
    if (length <= 1) return {30, 16};
    if (length == 2) return {24, 24};
    return {18, 32};
}

}  // namespace

UiLib::CControlUI* main_badges::tab_button(const wchar_t* name) const {
    auto* column = dynamic_cast<UiLib::CContainerUI*>(paint_.FindControl(L"main_tab"));
    if (!column) return nullptr;
    for (int i = 0; i < column->GetCount(); ++i) {
        UiLib::CControlUI* item = column->GetItemAt(i);
        if (item && item->GetName() == name) return item;
    }
    return nullptr;
}

void main_badges::create_badge() {
    if (badge_) return;
    auto* column = dynamic_cast<UiLib::CContainerUI*>(paint_.FindControl(L"main_tab"));
    UiLib::CControlUI* button = tab_button(L"message");
    if (!column || !button) return;
    // Tabs added since the last paint have no place yet; the badge is placed from the button's.
    paint_.UpdateLayout();
    const UiLib::RECT at = button->GetPos();
    const UiLib::RECT area = column->GetPos();
    button_at_ = {at.left - area.left, at.top - area.top};
    badge_ = new UiLib::CLabelUI;
    badge_->SetBkImage(L"file='public/composite/count_bk.png' corner='7,7,7,7'");
    badge_->SetAttribute(L"valign", L"center");
    badge_->SetAttribute(L"align", L"center");
    badge_->SetTextPadding(UiLib::RECT{4, 0, 4, 0});
    badge_->SetTextColor(0xFFFFFFFF);
    badge_->SetFloat(true);
    badge_->SetVisible(false);
    const badge_shape shape = shape_of(1);
    badge_->SetFixedXY(UiLib::POINT{button_at_.x + UiLib::CDpiAware::LogicalToDevice(shape.left),
                                    button_at_.y + UiLib::CDpiAware::LogicalToDevice(badge_top)});
    badge_->SetFixedWidth(UiLib::CDpiAware::LogicalToDevice(shape.width));
    badge_->SetFixedHeight(UiLib::CDpiAware::LogicalToDevice(badge_height));
    column->Add(badge_);
}

void main_badges::show_unread_total(int64_t count) {
    if (!badge_) return;
    if (count <= 0) {
        badge_->SetVisible(false);
        return;
    }
    const std::wstring text = count >= 100 ? L"99+" : std::to_wstring(count);
    badge_->SetText(text.c_str());
    const badge_shape shape = shape_of(text.size());
    const UiLib::POINT xy = badge_->GetFixedXY();
    badge_->SetFixedXY(UiLib::POINT{button_at_.x + UiLib::CDpiAware::LogicalToDevice(shape.left), xy.y});
    badge_->SetFixedWidth(UiLib::CDpiAware::LogicalToDevice(shape.width));
    badge_->SetVisible(true);
}

void main_badges::on_ent_list_empty(UiLib::WPARAM empty) {
    UiLib::CControlUI* button = tab_button(L"orgpane");
    if (!button) return;
    button->SetAttribute(L"foreimage",
                         empty == 0 ? L"file='public/icon_tip/new.png' dest='37,10,44,17'" : L"");
}

}  // namespace ferlo
