/*
 * Builds and updates business rows whose state lives partly in an attached tag record and partly
 * in the controls of the template. Creation attaches the tag, builds the controls from the markup
 * and then fills them through the same update methods used later. Those methods look controls up
 * by name at each call and skip the ones the template lacks.
 */
#include <uilib/dialog_builder.h>

#include "interface/log_interface.h"
#include "message/row_rules.h"
#include "message/tree_rows.h"

namespace qel::message {

// Returns null when the template cannot be built; the half-made row and its tag are then freed
// with the unique_ptr.
std::unique_ptr<tree_busi_type_item> tree_busi_type_item::create_busi_row(const msg_item_info& info,
                                                                          int32_t notice_kind,
                                                                          UiLib::CPaintManagerUI* manager) {
    static UiLib::CDialogBuilder builder;
    auto row = std::make_unique<tree_busi_type_item>();
    auto tag = std::make_unique<busi_row_tag>();
    tag->id = info.id;
    tag->category = info.category;
    tag->unread = info.unread;
    tag->time = info.time;
    tag->pinned = info.pinned;
    tag->notice_kind = notice_kind;
    // The tag has to be attached before update_item runs, because that method gives up without one
    // and the count display reads notice_kind from it.
    row->set_tag_record(std::move(tag));
    if (!row->build_row(builder, L"message/tree_busi_item.xml", manager)) return nullptr;
    row->GetFolderButton()->SetVisible(false);
    row->GetItemButton()->SetVisible(false);
    row->GetCheckBox()->SetVisible(false);
    row->SetFixedHeight(60);
    row->SetVisibleDottedLine(true);
    row->SetDottedLineWidth(10);
    row->update_item(info.last_text, info.unread, info.time);
    // With no_colour the background given by the template stays.
    if (info.background != no_colour) row->SetBkColor(info.background);
    row->set_picture(info.picture.c_str());
    row->set_name(info.name.c_str());
    return row;
}

// Sets text, time and count together. The full text also goes into the tooltip, so a line cut off
// by the row's width can still be read.
void tree_busi_type_item::update_item(const std::wstring& last_text, int32_t unread, int64_t time) {
    busi_row_tag* row_tag = tag();
    if (!row_tag) {
        QEL_LOG_ERROR(L"tree_busi_type_item::update_item pTag is null!");
        return;
    }
    row_tag->unread = unread;
    if (UiLib::CControlUI* last = find_control(L"last")) {
        last->SetText(last_text.c_str());
        last->SetToolTip(last_text.c_str());
    }
    set_time(time);
    update_un_read_count(unread);
}

// Zero or a negative time is ignored, leaving both the tag and the label at their earlier values.
void tree_busi_type_item::set_time(int64_t time) {
    if (time <= 0) return;
    if (busi_row_tag* row_tag = tag()) row_tag->time = time;
    if (UiLib::CControlUI* label = find_control(L"time")) label->SetText(row_time_text(time).c_str());
}

// Null keeps the current image, but an empty string is passed on to the control.
void tree_busi_type_item::set_picture(const wchar_t* path) {
    if (!path) return;
    if (UiLib::CControlUI* picture = find_control(L"btnUserPic")) picture->SetBkImage(path);
}

void tree_busi_type_item::set_name(const wchar_t* name) {
    if (!name) return;
    if (UiLib::CControlUI* label = find_control(L"name")) label->SetText(name);
}

// Rows of notice kind sub_event show a plain dot for any positive count and never the number;
// other rows show the numbered badge and never the dot. The two are switched together so that a
// row cannot show both.
void tree_busi_type_item::update_un_read_count(int32_t count) {
    unread_ = count;
    busi_row_tag* row_tag = tag();
    if (!row_tag) {
        QEL_LOG_ERROR(L"tree_busi_type_item::update_un_read_count ptag is null!");
        return;
    }
    UiLib::CControlUI* badge = find_control(L"msg_count");
    UiLib::CControlUI* dot = find_control(L"un_read");
    if (row_tag->notice_kind == sub_event) {
        if (badge) badge->SetVisible(false);
        if (dot) dot->SetVisible(count > 0);
        return;
    }
    if (dot) dot->SetVisible(false);
    const row_badge shown_badge = make_row_badge(count);
    if (!badge) return;
    badge->SetVisible(shown_badge.visible);
    // A hidden badge keeps its old text and width, which are rewritten before it is next
    // displayed.
    if (!shown_badge.visible) return;
    badge->SetText(shown_badge.text.c_str());
    badge->SetFixedWidth(shown_badge.width);
}

// Reads the text from the live control; a name not found in the row gives an empty string.
std::wstring tree_busi_type_item::shown(const wchar_t* control) const {
    UiLib::CControlUI* found = find_control(control);
    return found ? std::wstring(found->GetText().GetData()) : std::wstring();
}

}  // namespace qel::message
