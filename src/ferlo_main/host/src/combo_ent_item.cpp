#include "ferlo_host/combo_ent_item.h"

#include "uilib/label.h"

namespace ferlo {

ComboEntItem::ComboEntItem(int ent_id, std::wstring name) : ent_id_(ent_id), name_(std::move(name)) {
    SetText(name_.c_str());
}

void ComboEntItem::DoInit() {
    if (initialised_) return;
    initialised_ = true;
    SetFixedHeight(40);
    auto* column = new UiLib::CVerticalLayoutUI;
    Add(column);
    label_ = new UiLib::CLabelUI;
    label_->SetFixedWidth(250);
    label_->SetFixedHeight(40);
    label_->SetFont(2);
    label_->SetTextPadding(UiLib::RECT{10, 0, 10, 0});
    label_->SetTextColor(0xFF333333);
    label_->SetText(name_.c_str());
    label_->SetToolTip(name_.c_str());
    label_->SetTextStyle(label_->GetTextStyle() | UiLib::DT_END_ELLIPSIS);
    column->Add(label_);
    SetText(name_.c_str());
}

void ComboEntItem::SetEntName(const std::wstring& name) {
    if (label_) {
        label_->SetText(name.c_str());
        label_->SetToolTip(name.c_str());
    }
    SetText(name.c_str());
    name_ = name;
}

}  // namespace ferlo
