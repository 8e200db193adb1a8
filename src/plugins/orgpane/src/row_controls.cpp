#include "orgpane/row_controls.h"

#include <charconv>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/gif.h>
#include <uilib/label.h>
#include <uilib/picture.h>

#include "framework_ui/row_marks.h"
#include "orgpane/department_node.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace {

// Appends the decimal digits of `number`: std::to_wstring formats through vswprintf, which cost
// a directory's presence change more than the rest of its row's update.
void append_number(std::wstring& text, int number) {
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (const char* digit = digits; digit != end; ++digit) text += static_cast<wchar_t>(*digit);
}

}  // namespace

void member_avatar_images(avatar_images& images, const std::wstring& path, int32_t presence, int32_t device,
                          bool own, int width, int height) {
    const bool online = presence == 0 || presence == 1 || presence == 2 || (presence == 3 && own);
    const wchar_t* mark = online ? kx::ui::badge_of(device, presence, true).file : nullptr;
    images.fore.clear();
    images.back.clear();
    // Without a mark the fore image stays empty rather than naming no file.
    if (mark) {
        images.fore.append(L"file='").append(mark).append(L"' dest='");
        const wchar_t* separator = L"";
        for (const int edge : {width - 12, height - 15, width - 1, height - 1}) {
            images.fore += separator;
            append_number(images.fore, edge);
            separator = L",";
        }
        images.fore += L'\'';
    }
    images.back.append(L"file='").append(path).append(L"' zoomalg='bilinear'").append(online ? L"" : L" gray='true'");
}

enterprise_row::enterprise_row() {
    SetFixedHeight(34);
    GetCheckBox()->SetVisible(false);
    UiLib::COptionUI* icon = GetItemButton();
    icon->SetFixedWidth(34);
    icon->SetFixedHeight(34);
    icon->SetPadding({0, 0, 0, 0});
    icon->SetBkImage(L"file='orgpane/icon_enter.png' dest='10,9,26,25'");
    UiLib::CHorizontalLayoutUI* line = GetTreeNodeHorizontal();
    name_ = new UiLib::CLabelUI;
    name_->SetTextColor(0xff333333);
    name_->SetFont(2);
    name_->SetTextStyle(36);
    line->Add(name_);
    loading_ = new UiLib::CGifAnimUI;
    loading_->SetFixedWidth(16);
    loading_->SetFixedHeight(16);
    loading_->SetAttribute(L"autoplay", L"true");
    // The animation reads its frames from the attribute.
    loading_->SetAttribute(L"bkimage", L"orgpane/ent_loading.gif");
    loading_->SetPadding({0, 9, 8, 0});
    loading_->SetVisible(false);
    line->Add(loading_);
    warning_ = new UiLib::CButtonUI;
    warning_->SetFixedWidth(14);
    warning_->SetFixedHeight(14);
    warning_->SetBkImage(L"orgpane/icon_warning.png");
    warning_->SetPadding({0, 10, 8, 0});
    warning_->SetAttribute(L"cursor", L"hand");
    warning_->SetToolTip(lang(L"orgpane", L"btn_enter_load_fail").c_str());
    warning_->SetName(L"btn_enter_load_fail");
    warning_->SetVisible(false);
    line->Add(warning_);
    // The folder button goes to the end of the row; the row's own click toggles it.
    UiLib::COptionUI* folder = GetFolderButton();
    line->SetAutoDestroy(false);
    line->Remove(folder);
    line->SetAutoDestroy(true);
    line->Add(folder);
    folder->SetFixedWidth(32);
    folder->SetFixedHeight(32);
    folder->SetPadding({1, 1, 1, 0});
    folder->SetAttribute(L"normalimage", L"file='public/tree/tree_collapse.png' dest='9,9,22,22'");
    folder->SetAttribute(L"selectedimage", L"file='public/tree/tree_expand.png' dest='9,9,22,22'");
    folder->SetMouseEnabled(false);
}

void enterprise_row::show(const std::wstring& name, int32_t state, bool highlight, bool expanded) {
    name_->SetText(name.c_str());
    GetFolderButton()->SetVisible(state == state_loaded);
    GetFolderButton()->Selected(expanded);
    loading_->SetVisible(state == state_loading);
    warning_->SetVisible(state == state_failed);
    SetBkColor(highlight ? 0xffd9dbda : 0);
}

std::wstring enterprise_row::name() const {
    return name_->GetText().GetData();
}

department_row::department_row() {
    SetFixedHeight(32);
    GetCheckBox()->SetVisible(false);
    GetTreeNodeHorizontal()->SetInset({0, 0, 0, 0});
    SetVisibleDottedLine(true);
    UiLib::COptionUI* folder = GetFolderButton();
    folder->SetFixedWidth(32);
    folder->SetFixedHeight(32);
    folder->SetPadding({0, 1, 0, 0});
    folder->SetAttribute(L"normalimage", L"file='public/tree/tree_collapse.png' dest='10,9,23,22'");
    folder->SetAttribute(L"selectedimage", L"file='public/tree/tree_expand.png' dest='10,9,23,22'");
    folder->SetMouseEnabled(false);
    GetItemButton()->SetTextColor(0xff333333);
}

void department_row::show(const department_node& department) {
    // The departments of the root are indented by 1, each level below by one step more.
    SetDottedLineWidth(1 + (department.depth - 1) * UiLib::kTreeLevelIndent);
    SetText(department.text().c_str());
    GetFolderButton()->Selected(department.expanded);
}

member_row::member_row() {
    SetFixedHeight(60);
    GetCheckBox()->SetVisible(false);
    // A member has no children.
    GetFolderButton()->SetVisible(false);
    SetVisibleDottedLine(true);
    UiLib::COptionUI* avatar = GetItemButton();
    avatar->SetFixedWidth(40);
    avatar->SetFixedHeight(40);
    avatar->SetPadding({0, 10, 10, 0});
    auto* texts = new UiLib::CVerticalLayoutUI;
    // The row itself takes the pointer, its texts too (a click there chooses the member, a double
    // click opens the chat): the texts are no target of their own.
    texts->SetMouseEnabled(false);
    texts->SetMouseChildEnabled(false);
    texts->SetFixedHeight(40);
    texts->SetPadding({0, 10, 10, 0});
    name_label_ = new UiLib::CLabelUI;
    name_label_->SetTextColor(0xff333333);
    name_label_->SetFixedHeight(20);
    name_label_->SetFont(2);
    second_label_ = new UiLib::CLabelUI;
    second_label_->SetTextColor(0xff999999);
    second_label_->SetFixedHeight(20);
    second_label_->SetTextStyle(second_label_->GetTextStyle() | UiLib::DT_END_ELLIPSIS);
    texts->Add(name_label_);
    texts->Add(second_label_);
    GetTreeNodeHorizontal()->Add(texts);
}

void member_row::show(const member_look& look) {
    user_id_ = look.user_id;
    presence_ = look.presence;
    SetDottedLineWidth(look.indent);
    name_label_->SetText(look.name->c_str());
    second_label_->SetText(look.second_line->c_str());
    SetToolTip(look.second_line->c_str());
    head_image_ = *look.face;
    UiLib::COptionUI* avatar = GetItemButton();
    const int width = UiLib::CDpiAware::DeviceToLogical(avatar->GetFixedWidth());
    const int height = UiLib::CDpiAware::DeviceToLogical(avatar->GetFixedHeight());
    // UI thread only: one set of buffers serves every row.
    thread_local avatar_images images;
    member_avatar_images(images, head_image_, look.presence, look.device, look.user_id == own_user_id(), width,
                         height);
    avatar->SetForeImage(images.fore.c_str());
    avatar->SetBkImage(images.back.c_str());
}

}  // namespace qel::orgpane
