#pragma once

#include <cstdint>
#include <framework_ui/duilib_tree_item_base.h>
#include <uilib/list.h>
#include <memory>
#include <string>

#include "message/row_rules.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::message {

// The lists' row backgrounds under the pointer and when selected.
constexpr uint32_t hot_colour = 0xffe3ecf2;
constexpr uint32_t selected_colour = 0xffcbe3f2;

// Row categories: they pick a row's template, its menu and how its picture is drawn.
enum row_category : int32_t {
    category_user = 100,
    category_tribe = 102,
    category_device = 105,
    category_notice = 110,
    category_group = 111,
};

// Row identity: kind 0 chats (sub kind 0 one-to-one, 1 tribe, 2 own devices), kind 1 notice
// groups and kind 2 notice types (sub kind 3 business, 4 event).
enum row_kind : int32_t { kind_chat = 0, kind_group = 1, kind_type = 2 };
enum row_sub_kind : int32_t {
    sub_user = 0,
    sub_tribe = 1,
    sub_device = 2,
    sub_business = 3,
    sub_event = 4,
};

// No background colour of its own.
inline constexpr uint32_t no_colour = 0xFFFFFFFF;

// What a list hands to the main list's row: identity, texts, counts and the picture's state.
struct msg_item_info {
    std::wstring id;
    std::wstring picture;
    std::wstring name;
    std::wstring last_text;
    uint32_t background = no_colour;
    int32_t category = category_user;
    int32_t unread = 0;
    int64_t time = 0;  // microseconds since 1970 (UTC)
    int32_t presence = 0;
    int32_t device = 1;
    bool at_me = false;
    int32_t kind = kind_chat;
    int32_t sub_kind = sub_tribe;
    bool pinned = false;
    bool parse = false;  // the last text holds user-id markers to turn into names
    int32_t badge_flag = 0;  // 1 blue badge (a tribe whose reminders are off)
    std::wstring icon_url;
    std::wstring sender;
};

class msg_row_control;

// A main-list row's rank: pinned rows first, then newest first.
struct row_rank {
    bool pinned = false;
    int64_t time = 0;
    bool before(const row_rank& other) const { return pinned != other.pinned ? pinned : time > other.time; }
};

// A row of the main list as data: one chat, tribe, "my device", notice group or notice type,
// with what its control shows. The list makes controls only for the rows in its view; a change
// of a row shows at once in the control showing it, if any.
class tree_msg_item {
public:
    explicit tree_msg_item(const msg_item_info& info);
    tree_msg_item(const tree_msg_item&) = delete;
    tree_msg_item& operator=(const tree_msg_item&) = delete;
    ~tree_msg_item();

    void update_item_last(const std::wstring& text, bool parse);
    void set_row_name(const std::wstring& name);
    void set_row_picture(const std::wstring& path, int32_t presence, int32_t device);
    void set_row_presence(int32_t presence, int32_t device);
    void update_un_read_count(int32_t count, bool at_me);
    void set_row_dot(bool shown);
    void set_badge_colour(int32_t flag);
    void show_tribe_tag(uint32_t tribe_id);
    void set_row_time(int64_t time);

    const std::wstring& id() const { return id_; }
    int32_t kind() const { return kind_; }
    int32_t sub_kind() const { return sub_kind_; }
    int32_t category() const { return category_; }
    bool is(int32_t kind, int32_t sub_kind, const std::wstring& id) const {
        return kind_ == kind && sub_kind_ == sub_kind && id_ == id;
    }
    bool pinned() const { return pinned_; }
    void set_pinned(bool pinned) { pinned_ = pinned; }
    // A row that is not ready (a tribe waiting for its name) is not among the tree's rows; the
    // list's show_row changes both together.
    bool ready() const { return ready_; }
    void set_ready(bool ready) { ready_ = ready; }
    int32_t unread() const { return unread_; }
    bool dot() const { return dot_; }
    int64_t time() const { return time_; }
    const std::wstring& last_text() const { return last_text_; }
    const std::wstring& name() const { return name_; }
    const std::wstring& sender() const { return sender_; }
    void set_sender(const std::wstring& sender) { sender_ = sender; }
    bool parse() const { return parse_; }
    void set_parse(bool parse) { parse_ = parse; }
    row_rank rank() const { return {pinned_, time_}; }
    // The rank the list last placed the row under: what its place among the others says, though
    // the row's own rank may have changed since.
    const row_rank& placed_rank() const { return placed_rank_; }
    void set_placed_rank(const row_rank& rank) { placed_rank_ = rank; }
    // The texts the row's labels show ("name", "last", "time"; empty for others).
    std::wstring shown(const wchar_t* control) const;

private:
    friend class msg_row_control;
    // The row changed: its control, if any, shows it again.
    void changed();

    std::wstring id_;
    int32_t kind_ = kind_chat;
    int32_t sub_kind_ = sub_tribe;
    int32_t category_ = category_user;
    bool pinned_ = false;
    bool ready_ = true;
    bool parse_ = false;
    bool dot_ = false;
    bool at_me_shown_ = false;
    bool badge_blue_ = false;
    row_badge badge_;
    int32_t unread_ = 0;
    int32_t tribe_type_ = -1;
    int64_t time_ = 0;
    row_rank placed_rank_;
    std::wstring last_text_;
    std::wstring shown_last_;
    std::wstring time_text_;
    std::wstring name_;
    std::wstring sender_;
    std::wstring picture_path_;
    std::wstring picture_back_;
    std::wstring picture_fore_;
    msg_row_control* view_ = nullptr;  // the control showing the row; null while out of view
};

// The control of a main-list row in view: built once from the row template (the device row has
// its own) and handed by the list from row to row as they scroll by.
class msg_row_control : public duilib_tree_item_base {
public:
    // Control kinds: the template they are built from.
    enum kind : int { chat_template = 0, device_template = 1 };
    static kind kind_of(const tree_msg_item& row) {
        return row.category() == category_device ? device_template : chat_template;
    }
    static std::unique_ptr<msg_row_control> create(kind template_kind, UiLib::CPaintManagerUI* manager);
    ~msg_row_control() override;

    // Shows `row` (which from then on shows its changes here) instead of the row shown before.
    void show(tree_msg_item& row);
    // The row shown; null before the first.
    tree_msg_item* row() const { return row_; }

private:
    friend class tree_msg_item;
    void apply();

    tree_msg_item* row_ = nullptr;
    int32_t shown_tribe_type_ = -1;
    // The template's parts, found once (null where the template has none).
    UiLib::CButtonUI* picture_ = nullptr;
    UiLib::CControlUI* name_ = nullptr;
    UiLib::CControlUI* last_ = nullptr;
    UiLib::CControlUI* time_ = nullptr;
    UiLib::CControlUI* badge_ = nullptr;
    UiLib::CControlUI* at_me_ = nullptr;
    UiLib::CControlUI* dot_ = nullptr;
    UiLib::CLabelUI* tribe_tag_ = nullptr;
};

// The tag of a sub-list row: which notice type it stands for and what the list sorts it by.
struct busi_row_tag {
    std::wstring id;
    int32_t category = category_notice;
    int32_t unread = 0;
    int64_t time = 0;
    bool pinned = false;
    int32_t notice_kind = sub_business;
};

// A row of a notice group's sub list: one notice type.
class tree_busi_type_item : public duilib_tree_item_base {
public:
    static std::unique_ptr<tree_busi_type_item> create_busi_row(const msg_item_info& info, int32_t notice_kind,
                                                                UiLib::CPaintManagerUI* manager);

    void update_item(const std::wstring& last_text, int32_t unread, int64_t time);
    void update_un_read_count(int32_t count);
    void set_time(int64_t time);
    void set_picture(const wchar_t* path);
    void set_name(const wchar_t* name);
    busi_row_tag* tag() const { return tag_record<busi_row_tag>(); }
    int32_t unread() const { return unread_; }
    std::wstring shown(const wchar_t* control) const;
    int order() const { return order_; }
    void set_order(int order) { order_ = order; }

private:
    int32_t unread_ = 0;
    int order_ = -1;
};

// The background of a sorted row: grey when pinned, none otherwise; set only when it changes.
void set_pinned_background(UiLib::CControlUI& row, bool pinned);

// Puts the tree's rows, all of class Row, in the order of their `order()` (rows without one stay
// on top); only rows whose place changed move.
template <class Row>
void order_tree(UiLib::CListUI& tree) {
    tree.SortItems([](UiLib::CControlUI* a, UiLib::CControlUI* b) {
        const int first = static_cast<Row*>(a)->order();
        const int second = static_cast<Row*>(b)->order();
        return first < second ? -1 : first > second ? 1 : 0;
    });
}

// The time label of a list row: `time` in microseconds since 1970.
std::wstring row_time_text(int64_t time);

}  // namespace qel::message
