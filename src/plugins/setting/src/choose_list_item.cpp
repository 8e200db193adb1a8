/*
 * Builds the rows of the announcement list from one shared skin builder and finds the row a
 * control belongs to. A row keeps its texts from construction, and build puts them into the
 * controls.
 */
#include "setting/choose_list_item.h"

#include <uilib/dialog_builder.h>
#include <uilib/image_text.h>

namespace qel::setting {

namespace {

// The row skin's builder: the file is read for the first row, its markup reused for the others.
struct row_builder {
    UiLib::CDialogBuilder builder;
    bool parsed = false;
};

row_builder& rows() {
    static row_builder shared;
    return shared;
}

}  // namespace

choose_list_item::choose_list_item(std::wstring name, std::wstring id, std::wstring face)
    : name_(std::move(name)), id_(std::move(id)), face_(std::move(face)) {
    SetFixedHeight(row_height);
}

bool choose_list_item::build(UiLib::CPaintManagerUI* manager) {
    row_builder& shared = rows();
    UiLib::CControlUI* content =
        shared.parsed ? shared.builder.Create(nullptr, manager, this)
                      : shared.builder.Create(L"setting\\choose_list_item.xml", nullptr, manager, this);
    if (!content) return false;
    // Set only after a successful build, so a failed first row makes the next one read the file
    // again instead of reusing markup that was never loaded.
    shared.parsed = true;
    if (UiLib::CControlUI* label = FindControl(L"lbl_username")) label->SetText(name_.c_str());
    // Only the label gets the brackets: id "1001" shows as "(1001)", while id_text() still returns
    // 1001.
    if (UiLib::CControlUI* label = FindControl(L"lbl_userid")) label->SetText((L"(" + id_ + L")").c_str());
    if (UiLib::CControlUI* face = FindControl(L"btn_face"))
        face->SetBkImage(UiLib::ImageFileDescription(face_.c_str()).GetData());
    return true;
}

choose_list_item* row_of(UiLib::CControlUI* control) {
    for (UiLib::CControlUI* at = control; at; at = at->GetParent())
        if (auto* row = dynamic_cast<choose_list_item*>(at)) return row;
    return nullptr;
}

}  // namespace qel::setting
