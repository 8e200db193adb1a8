/*
 * Builds the picker's tree rows for users, tribes and departments and turns clicks on them into
 * ticks. User and tribe rows flip their own box on an item click, and the picker reacts to the
 * box's change. A department row passes its tick to department_tree, which may refuse it, and
 * afterwards shows whatever state the department has. Each init method has to run before the row
 * is shown, since it creates the labels and sets the sizes the other methods use.
 */
#include "popkit/choose_rows.h"

#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>

#include "popkit/check_boxes.h"
#include "popkit/choose_user_base.h"
#include "popkit/department_tree.h"

namespace qel::popkit {

namespace {

constexpr UiLib::DWORD kNameColor = 0xFF333333;
constexpr UiLib::DWORD kIdColor = 0xFF999999;

// A label of a tree row: font 0, left and top, no mouse.
UiLib::CLabelUI* row_label(const wchar_t* name, const std::wstring& text, UiLib::RECT padding,
                           UiLib::DWORD color) {
    auto* label = new UiLib::CLabelUI;
    label->SetName(name);
    label->SetPadding(padding);
    label->SetFont(0);
    label->SetTextColor(color);
    label->SetText(text.c_str());
    label->SetMouseEnabled(false);
    label->SetAttribute(L"align", L"left");
    label->SetAttribute(L"valign", L"top");
    return label;
}

// Flips the row's check box: a tick unless it was fully ticked.
void toggle_check(CTreeNodeExUI& row) {
    row.set_check_state(row.get_check_state() == checked ? unchecked : checked);
}

}  // namespace

void choose_tree_user_item::init_user_row(const std::wstring& id, const std::wstring& name,
                                          const std::wstring& face, bool phone_layout, bool mobile) {
    SetFixedHeight(kPickerRowHeight);
    // The images and padding of the box wait for the row's first SetPos, so a row that is never
    // laid out doesn't pay for them.
    style_check_when_placed({8, 14, 0, 0});
    GetTreeNodeHorizontal()->SetInset({10, 0, 0, 0});
    GetFolderButton()->SetFixedWidth(13);
    GetFolderButton()->SetVisible(false);

    UiLib::COptionUI* face_button = GetItemButton();
    face_button->SetName(L"btn_face");
    face_button->SetFixedWidth(24);
    face_button->SetFixedHeight(24);
    face_button->SetPadding({8, 9, 0, 0});
    face_button->SetMouseEnabled(false);
    set_face(face);

    UiLib::CLabelUI* name_label = row_label(L"name", name, {6, 12, 0, 0}, kNameColor);
    name_ = name_label;
    GetTreeNodeHorizontal()->Add(name_label);
    // The phone layout has a tag in place of the id label, so id_ stays unset there and show_user
    // has to test it.
    if (phone_layout) {
        // The ellipsis flag is added to the label's present style, so its other style flags
        // survive. A long name is cut at the maximum width and leaves room for the tag.
        name_label->SetTextStyle(name_label->GetTextStyle() | UiLib::DT_END_ELLIPSIS);
        name_label->SetMaxWidth(175);
        const UiLib::DWORD tag_color = mobile ? 0xFFFF974A : 0xFF5EA9F6;
        const std::wstring tag =
            UiLib::CLanguageUI::GetString(L"choose_user", mobile ? L"phone_tag_mobile" : L"phone_tag_userid")
                .GetData();
        UiLib::CLabelUI* tag_label = row_label(L"phone_tag", tag, {2, 12, 0, 0}, tag_color);
        tag_label->SetFixedWidth(54);
        tag_label->SetFixedHeight(18);
        tag_label->SetTextStyle(UiLib::DT_CENTER | UiLib::DT_VCENTER | UiLib::DT_SINGLELINE);
        tag_label->SetBorderSize(1);
        tag_label->SetBorderColor(tag_color);
        GetTreeNodeHorizontal()->Add(tag_label);
        mobile_ = mobile;
    } else {
        id_ = row_label(L"userid", id, {6, 12, 0, 0}, kIdColor);
        GetTreeNodeHorizontal()->Add(id_);
    }
}

// Reuses the row for another record. The phone tag is left alone, so in the phone layout the new
// record should be of the same kind as the old one.
void choose_tree_user_item::show_user(const choose_user_info& record) {
    name_->SetText(record.name.c_str());
    if (id_) id_->SetText(record.id.c_str());
    show_face(record.face);
}

// An empty path keeps the present face, whereas show_user hands even an empty path on, so a reused
// row doesn't go on showing the previous user's face.
void choose_tree_user_item::set_face(const std::wstring& path) {
    if (!path.empty()) show_face(path);
}

void choose_tree_user_item::show_face(const std::wstring& path) {
    // An unchanged path returns early and spares setting the image again.
    if (path == face_ || !GetItemButton()) return;
    face_ = path;
    GetItemButton()->SetBkImage(path.c_str());
}

void choose_tree_user_item::DoInit() {
    hooks_.bind(this, L"itemclick", [this](UiLib::TNotifyUI&) { toggle_check(*this); });
}

void choose_tree_tribe_item::init_tribe_row(const std::wstring& id, const std::wstring& name) {
    SetFixedHeight(30);
    style_check_when_placed({8, 10, 0, 0});
    GetTreeNodeHorizontal()->SetInset({10, 0, 0, 0});
    GetFolderButton()->SetVisible(false);
    GetItemButton()->SetVisible(false);
    GetTreeNodeHorizontal()->Add(row_label(L"name", name, {6, 8, 0, 0}, kNameColor));
    GetTreeNodeHorizontal()->Add(row_label(L"userid", id, {6, 8, 0, 0}, kIdColor));
}

void choose_tree_tribe_item::DoInit() {
    hooks_.bind(this, L"itemclick", [this](UiLib::TNotifyUI&) { toggle_check(*this); });
}

void choose_dep_item::init_dep_row() {
    SetFixedHeight(30);
    GetItemButton()->SetTextColor(kNameColor);
    GetItemButton()->SetTextPadding({8, 0, 0, 0});
    GetTreeNodeHorizontal()->SetInset({10, 0, 10, 0});
    UiLib::COptionUI* folder = GetFolderButton();
    folder->SetFixedWidth(13);
    folder->SetFixedHeight(13);
    folder->SetPadding({0, 8, 0, 0});
    folder->SetAttribute(L"normalimage", L"public/tree/tree_collapse.png");
    folder->SetAttribute(L"selectedimage", L"public/tree/tree_expand.png");
    style_check_when_placed({8, 8, 0, 0});
}

void choose_dep_item::DoInit() {
    CTreeNodeExUI::DoInit();
    // The department's own tick: the toolkit's node would carry the box's new state down at
    // once, before the limit check could refuse it, so the box's clicks come here instead.
    UiLib::CCheckBoxUI* box = GetCheckBox();
    // The handler holds a weak token of the row, so a release that comes after the row is gone
    // doesn't reach check_all.
    std::weak_ptr<void> alive = GetLifeToken();
    box->OnEvent += [this, box, alive](void* param) {
        auto* event = static_cast<UiLib::TEventUI*>(param);
        const bool press = event->Type == UiLib::UIEVENT_BUTTONDOWN || event->Type == UiLib::UIEVENT_DBLCLICK;
        if (!press && event->Type != UiLib::UIEVENT_BUTTONUP) return true;
        if (event->Type == UiLib::UIEVENT_BUTTONUP && box->IsEnabled() && !alive.expired()) {
            // The right and bottom edges are outside: with left 10 and right 24, x = 23 ticks and
            // x = 24 does not. Letting go of the button outside the box cancels the click.
            const UiLib::RECT& rc = box->GetPos();
            if (event->ptMouse.x >= rc.left && event->ptMouse.x < rc.right && event->ptMouse.y >= rc.top &&
                event->ptMouse.y < rc.bottom)
                check_all();
        }
        return false;
    };
}

// Keeps plain pointers to the tree and the department, so both must outlive the row or be replaced
// by another call. The state set at the end comes from the department, not from the row.
void choose_dep_item::show(department_tree& tree, department_node& department) {
    tree_ = &tree;
    department_ = &department;
    set_item_data(department.data);
    UiLib::CDuiString text;
    text.Format(L"%ls (%d)", department.data->node->name.c_str(), department.copy.member_count);
    SetText(cut_text(text.GetData(), 127).c_str());
    GetFolderButton()->Selected(department.expanded);
    set_check_state(department.state);
}

void choose_dep_item::load_children() {
    // A row that show has not yet given a department has nothing to load.
    if (tree_ && department_) tree_->load(*department_);
}

void choose_dep_item::check_all() {
    if (!tree_ || !department_) return;
    UiLib::CPaintManagerUI* manager = GetManager();
    // A refusal goes out as a notification, which the picker answers with its limit toast.
    if (!tree_->check_all(*department_) && manager) manager->SendNotify(this, kTickRefusedNotice);
}

bool choose_dep_item::children_loaded() const {
    return department_ && department_->loaded;
}

const std::wstring& choose_dep_item::depart_id() const {
    // The static empty string lets the method return a reference even when the row has no
    // department.
    static const std::wstring none;
    return department_ ? department_->copy.id : none;
}

}  // namespace qel::popkit
