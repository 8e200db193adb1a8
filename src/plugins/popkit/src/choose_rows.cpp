#include "popkit/choose_rows.h"

#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>

#include "interface/directory_interface.h"
#include "popkit/check_boxes.h"
#include "popkit/choose_user_base.h"
#include "popkit/plugin_services.h"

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
    SetFixedHeight(40);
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
    GetTreeNodeHorizontal()->Add(name_label);
    if (phone_layout) {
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
        GetTreeNodeHorizontal()->Add(row_label(L"userid", id, {6, 12, 0, 0}, kIdColor));
    }
}

void choose_tree_user_item::set_face(const std::wstring& path) {
    if (!path.empty() && GetItemButton()) GetItemButton()->SetBkImage(path.c_str());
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

void choose_dep_item::init_dep_row(ChooseUserDlgBase* picker, uint32_t ent_id, const std::wstring& depart_id,
                                   int32_t order) {
    picker_ = picker;
    ent_id_ = ent_id;
    depart_id_ = depart_id;
    order_ = order;
    SetFixedHeight(30);
    GetItemButton()->SetTextColor(kNameColor);
    GetItemButton()->SetTextStyle(UiLib::DT_LEFT | UiLib::DT_VCENTER | UiLib::DT_SINGLELINE);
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
    hooks_.bind(this, L"itemexpand", [this](UiLib::TNotifyUI&) { load_children(); });
    // The department's own tick: the toolkit's node would carry the box's new state down at
    // once, before the limit check could refuse it, so the box's clicks come here instead.
    UiLib::CCheckBoxUI* box = GetCheckBox();
    std::weak_ptr<void> alive = GetLifeToken();
    box->OnEvent += [this, box, alive](void* param) {
        auto* event = static_cast<UiLib::TEventUI*>(param);
        const bool press = event->Type == UiLib::UIEVENT_BUTTONDOWN || event->Type == UiLib::UIEVENT_DBLCLICK;
        if (!press && event->Type != UiLib::UIEVENT_BUTTONUP) return true;
        if (event->Type == UiLib::UIEVENT_BUTTONUP && box->IsEnabled() && !alive.expired()) {
            const UiLib::RECT& rc = box->GetPos();
            if (event->ptMouse.x >= rc.left && event->ptMouse.x < rc.right && event->ptMouse.y >= rc.top &&
                event->ptMouse.y < rc.bottom)
                check_all();
        }
        return false;
    };
    show_fixed_members();
}

void choose_dep_item::show_fixed_members() {
    glb::ienterprise_mgr* directory = directory_manager();
    // Without fixed users there is nothing to show, and no subtree worth walking.
    if (!picker_ || !directory || !picker_->has_fixed_users()) return;
    directory->lock();
    kx::interface_lock hold(directory);
    glb::ienterprise_info* ent = directory->get_ent(ent_id_, false);
    glb::idepart_info* depart = ent ? ent->get_dep_info(depart_id_.c_str(), false) : nullptr;
    if (!depart) return;
    int fixed = 0, others = 0;
    std::vector<glb::idepart_info*> pending{depart};
    std::unordered_set<glb::idepart_info*> seen{depart};
    while (!pending.empty()) {
        glb::idepart_info* current = pending.back();
        pending.pop_back();
        for (uint32_t member : *current->member_ids->data()) {
            (picker_->is_fixed(std::to_wstring(member), kEntryOrdinary) ? fixed : others) += 1;
        }
        for (const std::wstring& child_id : *current->child_ids->data()) {
            glb::idepart_info* child = ent->get_dep_info(child_id.c_str(), false);
            if (child && seen.insert(child).second) pending.push_back(child);
        }
    }
    if (fixed > 0) set_check_state(others > 0 ? partial : checked);
}

void choose_dep_item::load_children() {
    if (!children_loaded_ && picker_) {
        // Marked before the rows are built: a load asked again meanwhile adds nothing twice.
        children_loaded_ = true;
        picker_->departments_changed();
        picker_->add_contents(GetTreeView(), this, ent_id_, copy_contents(ent_id_, depart_id_));
    }
    IsAllChildChecked();
}

namespace {

// Leaf rows below `row` whose check box is not ticked.
int unticked_leaves(UiLib::CTreeNodeUI* row) {
    int count = 0;
    for (int i = 0; i < row->GetCountChild(); ++i) {
        UiLib::CTreeNodeUI* child = row->GetChildNode(i);
        count += child->GetCountChild() > 0 ? unticked_leaves(child) : (child->GetCheck() ? 0 : 1);
    }
    return count;
}

}  // namespace

void choose_dep_item::check_all() {
    const int before = get_check_state();
    toggle_ = !toggle_;
    const bool tick = toggle_;
    load_children();
    // Every member is ticked or unticked as a row: those not made yet are made now.
    if (picker_) picker_->unfold_members(*this);
    if (picker_ && picker_->phone_mode() && tick && picker_->over_limit(unticked_leaves(this))) {
        set_check_state(before);
        toggle_ = !toggle_;
        picker_->show_limit_toast();
        return;
    }
    std::weak_ptr<void> alive = GetLifeToken();
    for (int i = 0; i < GetCountChild() && !alive.expired(); ++i) {
        UiLib::CTreeNodeUI* child = GetChildNode(i);
        if (auto* department = dynamic_cast<choose_dep_item*>(child)) {
            if (department->toggle_ != tick) department->check_all();
        } else if (auto* row = dynamic_cast<CTreeNodeExUI*>(child)) {
            if (row->GetCheckBox()->IsVisible()) row->set_check_state(tick ? checked : unchecked);
        }
    }
    if (alive.expired()) return;
    set_check_state(tick ? checked : unchecked);
    IsAllChildChecked();
}

}  // namespace qel::popkit
