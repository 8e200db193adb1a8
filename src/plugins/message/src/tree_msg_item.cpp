#include <uilib/button.h>
#include <uilib/dialog_builder.h>
#include <uilib/label.h>

#include "framework/friendly_time.h"
#include "framework_ui/row_marks.h"
#include "interface/log_interface.h"
#include "message/plugin_services.h"
#include "message/row_rules.h"
#include "message/tree_rows.h"

namespace qel::message {

namespace {

// Each template is parsed once per process; later rows build from the kept markup.
UiLib::CDialogBuilder& row_builder(bool device) {
    static UiLib::CDialogBuilder chats, devices;
    return device ? devices : chats;
}

}  // namespace

void set_pinned_background(UiLib::CControlUI& row, bool pinned) {
    const uint32_t colour = pinned ? 0xffd9dbda : 0;
    if (row.GetBkColor() != colour) row.SetBkColor(colour);
}

std::wstring row_time_text(int64_t time) {
    return kx::utility::format_friendly_time(time / 1000000, [](const wchar_t* group, const wchar_t* key) {
        return lang(group, key);
    });
}

std::unique_ptr<tree_msg_item> tree_msg_item::create_msg_row(const msg_item_info& info,
                                                             UiLib::CPaintManagerUI* manager) {
    auto row = std::make_unique<tree_msg_item>();
    row->id_ = info.id;
    row->category_ = info.category;
    row->kind_ = info.kind;
    row->sub_kind_ = info.sub_kind;
    row->time_ = info.time;
    row->parse_ = info.parse;
    row->sender_ = info.sender;
    row->pinned_ = info.pinned;
    const bool device = info.category == category_device;
    if (!row->build_row(row_builder(device),
                        device ? L"message/tree_msg_item_device.xml" : L"message/tree_msg_item.xml", manager))
        return nullptr;
    row->GetFolderButton()->SetVisible(false);
    row->GetItemButton()->SetVisible(false);
    row->GetCheckBox()->SetVisible(false);
    if (UiLib::CControlUI* at_me = row->find_control(L"lab_at_me")) at_me->SetVisible(info.at_me);
    if (info.category == category_notice && !info.picture.empty()) {
        if (auto* picture = dynamic_cast<UiLib::CButtonUI*>(row->find_control(L"btnUserPic"))) {
            picture->SetForeImage(L"");
            picture->SetBkImage((L"file='" + info.picture + L"' zoomalg='bilinear'").c_str());
            picture->SetUserData(info.picture.c_str());
        }
    } else {
        row->set_row_picture(info.picture, info.presence, info.category == category_user ? info.device : 1);
    }
    row->name_ = info.name;
    if (UiLib::CControlUI* name = row->find_control(L"name")) name->SetText(info.name.c_str());
    row->update_item_last(info.last_text, info.parse);
    if (info.sub_kind == sub_event && row->find_control(L"un_read")) {
        if (UiLib::CControlUI* count = row->find_control(L"msg_count")) count->SetVisible(false);
        row->unread_ = info.unread;
        row->set_row_dot(info.unread >= 1);
    } else {
        row->update_un_read_count(info.unread, info.at_me);
    }
    if (row->find_control(L"time")) row->set_row_time(info.time);
    row->SetFixedHeight(60);
    row->SetVisibleDottedLine(true);
    row->SetDottedLineWidth(10);
    if (info.background != no_colour) row->SetBkColor(info.background);
    if (info.category == category_tribe) {
        row->show_tribe_tag(id_of(info.id.c_str()));
        row->set_badge_colour(info.badge_flag);
    }
    return row;
}

void tree_msg_item::update_item_last(const std::wstring& text, bool parse) {
    if (id_.empty() || text.empty()) {
        QEL_LOG_INFO(L"tree_msg_item::update_item_last param is null or empty!");
        return;
    }
    last_text_ = text;
    std::wstring shown_text = text;
    kx::statebank_wrapper* data = services().global_data;
    if (parse) {
        if (category_ == category_user || category_ == category_tribe) {
            kx::istr* converted = nullptr;
            if (data && data->common_data_mgr &&
                data->common_data_mgr->ConvertLastMsgUid(category_ == category_user ? 0 : 3, id_.c_str(),
                                                          text.c_str(), &converted) &&
                converted)
                shown_text = kx::istr_text(converted);
            if (converted) converted->release();
        } else {
            QEL_LOG_INFO(L"tree_msg_item::update_item_last itemType=%d!", category_);
        }
    }
    shown_text = shorten_last_line(shown_text);
    if (kind_ == kind_chat && sub_kind_ == sub_tribe && !sender_.empty() && data && data->tribe_mgr)
        shown_text = tribe_last_line(
            data->tribe_mgr->get_member_display_name(id_of(id_.c_str()), id_of(sender_.c_str()), true), shown_text);
    if (UiLib::CControlUI* last = find_control(L"last")) {
        last->SetText(shown_text.c_str());
        last->SetToolTip(shown_text.c_str());
    }
}

void tree_msg_item::set_row_name(const std::wstring& name) {
    name_ = name;
    if (UiLib::CControlUI* label = find_control(L"name")) label->SetText(name.c_str());
    update_item_last(last_text_, parse_);
}

void tree_msg_item::set_row_picture(const std::wstring& path, int32_t presence, int32_t device) {
    auto* picture = dynamic_cast<UiLib::CButtonUI*>(find_control(L"btnUserPic"));
    if (!picture || path.empty()) return;
    const row_picture images = make_row_picture(path, presence, device);
    if (images.foreground) picture->SetForeImage(images.foreground->c_str());
    picture->SetBkImage(images.background.c_str());
    picture->SetUserData(path.c_str());
}

void tree_msg_item::set_row_presence(int32_t presence, int32_t device) {
    UiLib::CControlUI* picture = find_control(L"btnUserPic");
    if (picture) set_row_picture(picture->GetUserData().GetData(), presence, device);
}

void tree_msg_item::update_un_read_count(int32_t count, bool at_me) {
    UiLib::CControlUI* badge = find_control(L"msg_count");
    UiLib::CControlUI* at_me_mark = find_control(L"lab_at_me");
    const row_badge shown_badge = make_row_badge(count);
    if (!shown_badge.visible) {
        if (badge) badge->SetVisible(false);
        if (at_me_mark) at_me_mark->SetVisible(false);
        if (UiLib::CControlUI* dot = find_control(L"un_read")) {
            dot_ = false;
            dot->SetVisible(false);
        }
    } else {
        if (badge) {
            badge->SetText(shown_badge.text.c_str());
            badge->SetFixedWidth(shown_badge.width);
            badge->SetVisible(true);
        }
        if (at_me && at_me_mark) at_me_mark->SetVisible(true);
    }
    unread_ = count;
}

void tree_msg_item::set_row_dot(bool shown) {
    UiLib::CControlUI* dot = find_control(L"un_read");
    if (!dot) return;
    dot_ = shown;
    if (UiLib::CControlUI* badge = find_control(L"msg_count")) badge->SetVisible(false);
    dot->SetVisible(shown);
}

void tree_msg_item::set_badge_colour(int32_t flag) {
    UiLib::CControlUI* badge = find_control(L"msg_count");
    if (!badge) return;
    if (flag == 1)
        badge->SetBkImage(L"file='public/composite/count_blue_bk.png' corner='7,7,7,7'");
    else if (flag == 0)
        badge->SetBkImage(L"file='public/composite/count_bk.png' corner='7,7,7,7'");
}

void tree_msg_item::show_tribe_tag(uint32_t tribe_id) {
    auto* tag = dynamic_cast<UiLib::CLabelUI*>(find_control(L"lab_group_tag"));
    kx::statebank_wrapper* data = services().global_data;
    if (!tag || !data || !data->tribe_mgr) return;
    const int32_t type = data->tribe_mgr->get_tribe_type(tribe_id);
    if (type >= 0) kx::ui::show_tribe_tag(*tag, type);
}

void tree_msg_item::set_row_time(int64_t time) {
    UiLib::CControlUI* label = find_control(L"time");
    if (!label) return;
    time_ = time;
    label->SetText(row_time_text(time).c_str());
}

void tree_msg_item::CalLocation(UiLib::CTreeNodeUI* node) {
    node->SetVisibleDottedLine(true);
    node->SetDottedLineWidth(GetDottedLine()->GetFixedWidth());
    node->SetParentNode(this);
    node->GetItemButton()->SetGroup(GetItemButton()->GetGroup());
    node->SetTreeView(GetTreeView());
}

std::wstring tree_msg_item::shown(const wchar_t* control) const {
    UiLib::CControlUI* found = find_control(control);
    return found ? std::wstring(found->GetText().GetData()) : std::wstring();
}

}  // namespace qel::message
