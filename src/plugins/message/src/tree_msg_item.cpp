/*
 * Splits a message row into tree_msg_item, which holds the state to display, and msg_row_control,
 * which holds the controls. The two point at each other through view_ and row_ while bound by
 * show(). Setters on the item change its state and call changed(), which has the bound control
 * copy the state to the screen; an unbound item just keeps its state until it is shown. Either
 * side may be destroyed first, as each destructor clears the other's pointer.
 */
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

constexpr uint32_t pinned_colour = 0xffd9dbda;

// Each template is parsed once per process; later rows build from the kept markup.
UiLib::CDialogBuilder& row_builder(bool device) {
    static UiLib::CDialogBuilder chats, devices;
    return device ? devices : chats;
}

}  // namespace

// An unpinned row gets colour 0. The comparison avoids setting a colour the row already has, since
// apply() calls this on every change.
void set_pinned_background(UiLib::CControlUI& row, bool pinned) {
    const uint32_t colour = pinned ? pinned_colour : 0;
    if (row.GetBkColor() != colour) row.SetBkColor(colour);
}

// The time is divided by 1000000 before formatting, dropping the remainder: 5999999 becomes 5.
std::wstring row_time_text(int64_t time) {
    return kx::utility::format_friendly_time(time / 1000000, [](const wchar_t* group, const wchar_t* key) {
        return lang(group, key);
    });
}

// Nothing is bound yet, so the setters called here only fill in state. The ids, category and
// sender must be initialized before the body, because update_item_last reads them.
tree_msg_item::tree_msg_item(const msg_item_info& info)
    : id_(info.id), kind_(info.kind), sub_kind_(info.sub_kind), category_(info.category), pinned_(info.pinned),
      parse_(info.parse), name_(info.name), sender_(info.sender) {
    // Notice icons skip the presence rules, so they are neither greyed here nor given a device
    // badge.
    if (info.category == category_notice && !info.picture.empty()) {
        picture_path_ = info.picture;
        picture_back_ = L"file='" + info.picture + L"' zoomalg='bilinear'";
    } else {
        set_row_picture(info.picture, info.presence, info.category == category_user ? info.device : 1);
    }
    update_item_last(info.last_text, info.parse);
    // This assignment matters for sub_event rows, which do not go through update_un_read_count.
    // For the others that call has the last word: a mention with an unread count of 0 ends up
    // hidden.
    at_me_shown_ = info.at_me;
    if (info.sub_kind == sub_event) {
        unread_ = info.unread;
        set_row_dot(info.unread >= 1);
    } else {
        update_un_read_count(info.unread, info.at_me);
    }
    set_row_time(info.time);
    if (info.category == category_tribe) {
        show_tribe_tag(id_of(info.id.c_str()));
        set_badge_colour(info.badge_flag);
    }
}

tree_msg_item::~tree_msg_item() {
    if (view_) view_->row_ = nullptr;
}

void tree_msg_item::changed() {
    if (view_) view_->apply();
}

// Empty text, or a row without an id, leaves the previous line in place. The raw text is kept in
// last_text_ and the finished line in shown_last_, so the line can be worked out again from the
// original.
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
            // If the conversion is unavailable or fails, the raw text is shown. The converted
            // string is copied before its reference is released, and the release happens whenever
            // a string came back, even if the call reported failure.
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
    // Shortening comes before the sender's name is added, so a long name does not use up the 64
    // characters: a 70-character message shows as the name, a colon and a space, then 64
    // characters and three dots.
    shown_text = shorten_last_line(shown_text);
    if (kind_ == kind_chat && sub_kind_ == sub_tribe && !sender_.empty() && data && data->tribe_mgr)
        shown_text = tribe_last_line(
            data->tribe_mgr->get_member_display_name(id_of(id_.c_str()), id_of(sender_.c_str()), true), shown_text);
    shown_last_ = shown_text;
    changed();
}

// The last line is rebuilt too, which looks up the sender's display name again. The second
// changed() is needed because update_item_last returns early when there is no last text, and the
// new name would then not reach the control.
void tree_msg_item::set_row_name(const std::wstring& name) {
    name_ = name;
    update_item_last(last_text_, parse_);
    changed();
}

// An empty path keeps the current picture. The badge image is replaced only when the rules supply
// one, and the plain path is stored so that a later presence change can rebuild the picture.
void tree_msg_item::set_row_picture(const std::wstring& path, int32_t presence, int32_t device) {
    if (path.empty()) return;
    const row_picture images = make_row_picture(path, presence, device);
    if (images.foreground) picture_fore_ = *images.foreground;
    picture_back_ = images.background;
    picture_path_ = path;
    changed();
}

void tree_msg_item::set_row_presence(int32_t presence, int32_t device) {
    if (!picture_path_.empty()) set_row_picture(picture_path_, presence, device);
}

// The mention mark is sticky: a count of 3 with at_me followed by 4 without it still shows the
// mark, and only a count below 1 clears it. That also clears the dot.
void tree_msg_item::update_un_read_count(int32_t count, bool at_me) {
    badge_ = make_row_badge(count);
    if (!badge_.visible) {
        at_me_shown_ = false;
        dot_ = false;
    } else if (at_me) {
        at_me_shown_ = true;
    }
    unread_ = count;
    changed();
}

// Turns the numbered badge off whichever way the dot goes, while unread_ stays as it was.
void tree_msg_item::set_row_dot(bool shown) {
    dot_ = shown;
    badge_.visible = false;
    changed();
}

// Flag 1 selects the blue badge and 0 the normal one; any other value keeps the current colour.
void tree_msg_item::set_badge_colour(int32_t flag) {
    if (flag != 0 && flag != 1) return;
    badge_blue_ = flag == 1;
    changed();
}

// Without the tribe manager, or when it returns a negative type, the earlier type is kept.
void tree_msg_item::show_tribe_tag(uint32_t tribe_id) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->tribe_mgr) return;
    const int32_t type = data->tribe_mgr->get_tribe_type(tribe_id);
    if (type < 0) return;
    tribe_type_ = type;
    changed();
}

void tree_msg_item::set_row_time(int64_t time) {
    time_ = time;
    time_text_ = row_time_text(time);
    changed();
}

// Answers from the stored state, so it works for a row with no control bound. Device rows report
// no time, and null or unknown names give an empty string.
std::wstring tree_msg_item::shown(const wchar_t* control) const {
    const std::wstring part = control ? control : L"";
    if (part == L"name") return name_;
    if (part == L"last") return shown_last_;
    if (part == L"time" && category_ != category_device) return time_text_;
    return {};
}

// Looks the child controls up once and keeps the pointers, so apply() need not search on every
// change. A control that is missing, or is not of the class cast to, leaves a null pointer that
// apply() skips. A template that fails to build gives null.
std::unique_ptr<msg_row_control> msg_row_control::create(kind template_kind, UiLib::CPaintManagerUI* manager) {
    auto control = std::make_unique<msg_row_control>();
    const bool device = template_kind == device_template;
    if (!control->build_row(row_builder(device),
                            device ? L"message/tree_msg_item_device.xml" : L"message/tree_msg_item.xml", manager))
        return nullptr;
    control->GetFolderButton()->SetVisible(false);
    control->GetItemButton()->SetVisible(false);
    control->GetCheckBox()->SetVisible(false);
    control->SetFixedHeight(60);
    control->SetVisibleDottedLine(true);
    control->SetDottedLineWidth(10);
    control->picture_ = dynamic_cast<UiLib::CButtonUI*>(control->find_control(L"btnUserPic"));
    control->name_ = control->find_control(L"name");
    control->last_ = control->find_control(L"last");
    control->time_ = control->find_control(L"time");
    control->badge_ = control->find_control(L"msg_count");
    control->at_me_ = control->find_control(L"lab_at_me");
    control->dot_ = control->find_control(L"un_read");
    control->tribe_tag_ = dynamic_cast<UiLib::CLabelUI*>(control->find_control(L"lab_group_tag"));
    return control;
}

msg_row_control::~msg_row_control() {
    if (row_) row_->view_ = nullptr;
}

// Keeps the pairing one to one by undoing both old links first. If control A shows row 1 and B
// shows row 2, then A.show(row 2) leaves row 1 without a view and B without a row. Showing the
// same row again just refreshes it.
void msg_row_control::show(tree_msg_item& row) {
    if (row_ != &row) {
        if (row_) row_->view_ = nullptr;
        if (row.view_) row.view_->row_ = nullptr;
        row_ = &row;
        row.view_ = this;
    }
    apply();
}

namespace {

// Sets a label's text only when it differs, so an unchanged label keeps its measured layout.
void set_text(UiLib::CControlUI* control, const std::wstring& text) {
    if (control && text != control->GetText().GetData()) control->SetText(text.c_str());
}

void set_shown(UiLib::CControlUI* control, bool shown) {
    if (control && control->IsVisible() != shown) control->SetVisible(shown);
}

}  // namespace

// Copies the whole state of the bound row, since a control may have displayed another row before.
// Most values are compared first so that unchanged ones are not set again. Without a row it does
// nothing, and the control keeps what it last displayed.
void msg_row_control::apply() {
    if (!row_) return;
    const tree_msg_item& row = *row_;
    if (picture_) {
        if (row.picture_fore_ != picture_->GetForeImage().GetData()) picture_->SetForeImage(row.picture_fore_.c_str());
        if (row.picture_back_ != picture_->GetBkImage().GetData()) picture_->SetBkImage(row.picture_back_.c_str());
        picture_->SetUserData(row.picture_path_.c_str());
    }
    set_text(name_, row.name_);
    if (last_) {
        set_text(last_, row.shown_last_);
        last_->SetToolTip(row.shown_last_.c_str());
    }
    set_text(time_, row.time_text_);
    if (badge_) {
        // Text and width are prepared before the badge is made visible, and are left alone while
        // it is hidden.
        if (row.badge_.visible) {
            set_text(badge_, row.badge_.text);
            if (badge_->GetFixedWidth() != row.badge_.width) badge_->SetFixedWidth(row.badge_.width);
        }
        set_shown(badge_, row.badge_.visible);
        const wchar_t* image = row.badge_blue_ ? L"file='public/composite/count_blue_bk.png' corner='7,7,7,7'"
                                               : L"file='public/composite/count_bk.png' corner='7,7,7,7'";
        if (std::wstring(image) != badge_->GetBkImage().GetData()) badge_->SetBkImage(image);
    }
    set_shown(at_me_, row.at_me_shown_);
    set_shown(dot_, row.dot_);
    // The control remembers the type it last drew, because the tag is drawn by a helper and has no
    // single property to compare with the row.
    if (tribe_tag_ && shown_tribe_type_ != row.tribe_type_) {
        kx::ui::show_tribe_tag(*tribe_tag_, row.tribe_type_);
        shown_tribe_type_ = row.tribe_type_;
    }
    set_pinned_background(*this, row.pinned_);
}

}  // namespace qel::message
