/*
 * Builds a list of members with a check box, a name and an id in each row, under a header whose
 * own check box ticks or clears the rows. A click on the header box goes down to the rows through
 * set_checked; update_header_check works the other way and derives the header's state from the
 * rows. Rows take their column widths from the list's header, so the header must be in place
 * before a row's DoInit runs. Disabled rows keep their tick and are left out of the count.
 */
#include "popkit/group_forbid_list.h"

#include <QPainter>
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>

#include "popkit/check_boxes.h"
#include "popkit/list_columns.h"

namespace qel::popkit {

namespace {

constexpr int kRowHeight = 30;
constexpr UiLib::DWORD kLineColor = 0xFFE7E7E7;
const UiLib::RECT kCheckPadding{10, 8, 0, 0};

// A column label cut with an ellipsis where its column ends.
UiLib::CLabelUI* column_label(const std::wstring& text, int width) {
    auto* label = new UiLib::CLabelUI;
    label->SetFixedHeight(kRowHeight);
    // A width of 0 leaves the label without a fixed width; the header titles use that and get a
    // maximum width instead.
    if (width > 0) label->SetFixedWidth(width);
    label->SetTextStyle(label->GetTextStyle() | UiLib::DT_END_ELLIPSIS);
    label->SetText(text.c_str());
    return label;
}

// A header cell: the toolkit's column title is a button that holds no controls, so the cells
// that hold the check box and the title labels are plain layouts of the column's width.
UiLib::CHorizontalLayoutUI* header_cell(int width) {
    auto* cell = new UiLib::CHorizontalLayoutUI;
    cell->SetFixedWidth(width);
    return cell;
}

}  // namespace

UiLib::LPCTSTR CGroupForbidListUI::GetClass() const {
    return L"GroupForbidListUI";
}

void CGroupForbidListUI::DoInit() {
    GetListInfo()->dwHotBkColor = 0;
    GetListInfo()->dwDisabledBkColor = 0;
    auto* header = new UiLib::CListHeaderUI;
    header->SetBkColor(0xFFE7E7E7);
    header->SetFixedHeight(kRowHeight);
    Add(header);

    // The layout tree owns the box once it is added; header_check_ only points to it. It is null
    // until DoInit, which is why update_header_check tests it.
    header_check_ = new UiLib::CCheckBoxUI;
    style_check_box(*header_check_);
    header_check_->SetPadding(kCheckPadding);
    UiLib::CHorizontalLayoutUI* check_column = header_cell(50);
    check_column->Add(header_check_);
    header->Add(check_column);

    const struct {
        int width;
        const wchar_t* key;
    } titles[] = {{110, L"forbid_user_name"}, {100, L"forbid_user_id"}};
    for (const auto& title : titles) {
        UiLib::CHorizontalLayoutUI* column = header_cell(title.width);
        UiLib::CLabelUI* label =
            column_label(UiLib::CLanguageUI::GetString(L"info_card", title.key).GetData(), 0);
        label->SetMaxWidth(95);
        column->Add(label);
        header->Add(column);
    }
    // Bound last, when the box it listens to already exists and sits in the header.
    hooks_.bind(header_check_, L"click", [this](UiLib::TNotifyUI& msg) { on_header_click(msg); });
}

// Counts rows that are both ticked and enabled. A disabled row may still show a tick from before
// it was disabled, and that tick is not counted. The header is no CForbidMembersItem, and anything
// else of another type is skipped by the cast.
int CGroupForbidListUI::count_checked() const {
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = dynamic_cast<CForbidMembersItem*>(GetItemAt(i));
        if (row && row->is_checked() && row->is_check_enabled()) ++count;
    }
    return count;
}

void CGroupForbidListUI::on_header_click(UiLib::TNotifyUI& msg) {
    if (msg.pSender != header_check_) return;
    // The header box's own state is copied to the rows; set_checked ignores the disabled ones.
    const bool tick = get_check_state(*header_check_) == checked;
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* row = dynamic_cast<CForbidMembersItem*>(GetItemAt(i))) row->set_checked(tick);
    }
}

void CGroupForbidListUI::update_header_check() {
    if (!header_check_) return;
    int rows = 0, ticked = 0, disabled = 0;
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = dynamic_cast<CForbidMembersItem*>(GetItemAt(i));
        if (!row) continue;
        ++rows;
        if (!row->is_check_enabled()) {
            ++disabled;
        } else if (row->is_checked()) {
            ++ticked;
        }
    }
    // Disabled rows don't stand in the way of a full tick. With 5 rows of which 2 are disabled, 3
    // ticked gives checked (3 + 2 == 5), 1 ticked gives partial and none gives unchecked. An empty
    // list has ticked == 0 and is unchecked too.
    const int state = ticked == 0 || disabled == rows ? unchecked
                      : ticked + disabled == rows     ? checked
                                                      : partial;
    set_check_state(*header_check_, state);
}

// The check box exists from construction on, so a row can be ticked or disabled before it is put
// in a list. Until DoInit places it, unplaced_check_ owns it and frees it if the row is never
// shown; check_ is the plain pointer used in both phases.
CForbidMembersItem::CForbidMembersItem(std::wstring user_id, std::wstring name)
    : user_id_(std::move(user_id)), name_(std::move(name)), unplaced_check_(new UiLib::CCheckBoxUI) {
    check_ = unplaced_check_.get();
    style_check_box(*check_);
    check_->SetPadding(kCheckPadding);
}

CForbidMembersItem::~CForbidMembersItem() = default;

UiLib::LPCTSTR CForbidMembersItem::GetClass() const {
    return L"ForbidMembersItem";
}

void CForbidMembersItem::DoInit() {
    UiLib::CListUI* list = owning_list(this);
    // Without a list above it there are no columns to measure. An empty unplaced_check_ means the
    // cells were already built, so a second call adds nothing.
    if (!list || !unplaced_check_) return;
    SetFixedHeight(kRowHeight);
    auto* check_cell = new UiLib::CHorizontalLayoutUI;
    check_cell->SetFixedWidth(column_width(*list, 0));
    // Ownership passes from the row's smart pointer to the layout; check_ stays valid because the
    // control itself does not move.
    check_cell->Add(unplaced_check_.release());
    Add(check_cell);
    UiLib::CLabelUI* name = column_label(name_, column_width(*list, 1));
    name->SetTextPadding({0, 0, 10, 0});
    Add(name);
    Add(column_label(user_id_, column_width(*list, 2)));
    // A click anywhere on the row that raises itemclick flips the box, not just a click on the
    // box.
    hooks_.bind(this, L"itemclick", [this](UiLib::TNotifyUI&) { toggle(); });
}

bool CForbidMembersItem::is_checked() const {
    return get_check_state(*check_) == checked;
}

void CForbidMembersItem::set_checked(bool checked) {
    // A disabled box keeps its state, so a header click can't change it.
    if (check_->IsEnabled()) check_->SetCheck(checked);
}

// The row and its box are switched together, since is_check_enabled, and with it the counting and
// the header state, looks at the box alone.
void CForbidMembersItem::set_enabled(bool enabled) {
    SetEnabled(enabled);
    check_->SetEnabled(enabled);
}

bool CForbidMembersItem::is_check_enabled() const {
    return check_->IsEnabled();
}

void CForbidMembersItem::toggle() {
    if (check_->IsEnabled()) check_->SetCheck(!is_checked());
}

void CForbidMembersItem::DrawItemBk(QPainter& painter) {
    UiLib::CListContainerElementUI::DrawItemBk(painter);
    const UiLib::RECT& rc = GetPos();
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(kLineColor), 1));
    // The bottom edge lies just outside the row, so the separator goes on the last pixel line
    // inside it.
    const int y = rc.bottom - 1;
    painter.drawLine(rc.left, y, rc.right, y);
    painter.restore();
}

}  // namespace qel::popkit
