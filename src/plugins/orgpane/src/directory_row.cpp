#include "orgpane/directory_row.h"

namespace qel::orgpane {

namespace {

constexpr const wchar_t* kDepartmentClass = L"DirectoryDepartmentUI";
constexpr const wchar_t* kMemberClass = L"DirectoryMemberUI";
constexpr const wchar_t* kEnterpriseClass = L"DirectoryEnterpriseUI";

}  // namespace

UiLib::LPCTSTR directory_row::GetClass() const {
    switch (kind_) {
        case child_kind::department:
            return kDepartmentClass;
        case child_kind::member:
            return kMemberClass;
        default:
            return kEnterpriseClass;
    }
}

child_kind directory_row::kind_of(const UiLib::CControlUI* row) {
    // The names are this module's own constants: the same address names the same class.
    const wchar_t* name = row ? row->GetClass() : nullptr;
    if (name == kDepartmentClass) return child_kind::department;
    if (name == kMemberClass) return child_kind::member;
    return child_kind::other;
}

void directory_row::SetPos(UiLib::RECT rc) {
    const UiLib::CControlUI* list = GetParent();
    const UiLib::RECT view = list ? list->GetPos() : rc;
    const bool in_view =
        rc.bottom > view.top && rc.top < view.bottom && rc.right > view.left && rc.left < view.right;
    if (in_view) {
        CTreeNodeUI::SetPos(rc);
        return;
    }
    // Its parts are laid out when it is next placed in view.
    Park(rc);
}

}  // namespace qel::orgpane
