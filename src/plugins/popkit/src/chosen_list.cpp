#include "popkit/chosen_list.h"

#include <uilib/button.h>
#include <uilib/dialog_builder.h>
#include <uilib/label.h>
#include <uilib/language.h>

#include "popkit/choose_records.h"

namespace qel::popkit {

namespace {

constexpr UiLib::DWORD kUnboundNameColor = 0xFF999999;

std::wstring choose_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"choose_user", key).GetData();
}

}  // namespace

void choose_list_item::DoInit() {
    SetFixedHeight(row_height);
}

bool choose_list_item::make_parts() {
    if (face_button_) return true;
    if (!GetManager()) return false;
    static UiLib::CDialogBuilder builder;
    static bool parsed = false;
    UiLib::CControlUI* built =
        parsed ? builder.Create(nullptr, GetManager(), this)
               : builder.Create(L"popkit/choose_list_item.xml", nullptr, GetManager(), this);
    parsed = parsed || built;
    auto* face = dynamic_cast<UiLib::CButtonUI*>(FindControl(L"btn_face"));
    delete_button_ = dynamic_cast<UiLib::CButtonUI*>(FindControl(L"btn_delete_item"));
    name_label_ = dynamic_cast<UiLib::CLabelUI*>(FindControl(L"lbl_username"));
    id_label_ = dynamic_cast<UiLib::CLabelUI*>(FindControl(L"lbl_userid"));
    error_button_ = dynamic_cast<UiLib::CButtonUI*>(FindControl(L"btn_error"));
    if (!face || !delete_button_ || !name_label_ || !id_label_ || !error_button_) return false;
    face_button_ = face;
    name_color_ = name_label_->GetTextColor();
    return true;
}

void choose_list_item::show(const chosen_entry& entry) {
    if (!make_parts()) return;
    name_label_->SetText(entry.record->name.c_str());
    name_label_->SetTextColor(name_color_);
    face_button_->SetBkImage(entry.record->face.c_str());
    delete_button_->SetVisible(entry.removable);
    id_label_->SetVisible(entry.type != kEntryMobile || entry.state != binding_failed);
    error_button_->SetVisible(entry.type == kEntryMobile && entry.state == binding_failed);
    if (entry.type != kEntryMobile) {
        id_label_->SetText((entry.listens ? L"(" + entry.record->id + L")" : entry.record->id).c_str());
    } else if (entry.state == binding_fetching) {
        id_label_->SetText(choose_text(L"get_bindmobile").c_str());
    } else if (entry.state == binding_fetched && !entry.mobile.empty()) {
        id_label_->SetText((L"(" + entry.mobile + L")").c_str());
    } else if (entry.state == binding_fetched) {
        id_label_->SetText((L"(" + choose_text(L"no_bindmobile") + L")").c_str());
        name_label_->SetTextColor(kUnboundNameColor);
    }
}

}  // namespace qel::popkit
