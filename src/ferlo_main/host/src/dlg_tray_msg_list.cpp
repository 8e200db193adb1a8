/*
 * Keeps the tray's pop-up list of unread chats and notices. Events from the chat plug-in and the
 * main event centre reach the push functions, which filter them and keep at most one entry for a
 * type and id in entries_. An accepted push ends in refresh_and_place, which rebuilds the rows
 * from entries_, and play_and_rearm, which sounds the alert and restarts the reminder timer. A
 * selected row hands its entry to open_and_remove, while the buttons act on the whole list. The
 * handlers capture this, so remove_events must run before the object goes.
 */
#include "ferlo_host/dlg_tray_msg_list.h"

#include <QImageReader>
#include <algorithm>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/tray_list_item.h"
#include "ferlo_host/tray_services.h"
#include "ferlo_host/tray_tool.h"
#include "framework/received_names.h"
#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "uilib/language.h"
#include "uilib/list.h"
#include "uilib/paint_manager.h"
#include "uilib/screen.h"
#include "winport/sound.h"

namespace ferlo {

namespace {

namespace ev = qel::kx::events;
namespace ui = qel::kx::ui_events;

// Limits the window's height, not the list: refresh_and_place adds a row for an eleventh visible
// entry too, but the height stays at ten.
constexpr int max_rows = 10;

// Asked for again by each function that needs it, so no member keeps a reference to the services
// between events.
tray_services& services() {
    return current_tray_services();
}

// The chat plug-in's record of an event on the toolkit's global centre: it travels as the
// event's shared pointer, which keeps it alive while the handler reads it.
template <class Record>
const Record* chat_record(const UiLib::EventArgs& args) {
    // The cast is unchecked: Record must be the type that the sender of this event id puts behind
    // spParam1. An empty pointer comes back as null, which the handlers test.
    return static_cast<const Record*>(args.spParam1.get());
}

// The file name under which the account keeps a notice type's icon: the lower-case hex MD5 of
// its address (as UTF-8), ".png".
std::wstring type_icon_name(const std::wstring& address) {
    return qel::kx::utility::address_digest(address) + L".png";
}

// A picture file the rows can draw: it exists and its reader reports a width and a height.
bool usable_picture(const std::wstring& path) {
    // size() asks the reader for the dimensions without decoding the picture. For a missing or
    // unreadable file it gives an invalid size of -1 by -1, which fails the test below.
    const QSize size = QImageReader(QString::fromStdWString(path)).size();
    return size.width() > 0 && size.height() > 0;
}

// Reads the leading number, so "12ab" gives 12. Empty text, text without a number at its start and
// a number too big for 64 bits make stoll throw and give -1, which callers take as "no number".
int64_t as_number(const std::wstring& text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

// Finds the screen edge the taskbar lies along from the three sides it touches, and puts the list
// next to it. With a 1920 by 1080 screen, a bar of {0, 1040, 1920, 1080}, an anchor at 1800 and a
// list of 250 by 300, only the last test holds: x is 1675, pulled back to 1670, and y is 1080 - 40
// - 300 = 740.
UiLib::POINT tray_list_place(const UiLib::RECT& taskbar, int screen_width, int screen_height, int anchor_x,
                             int width, int height) {
    // For a bar along the top or bottom: the list is centred on the anchor and pushed left if it
    // would pass the screen's right edge.
    auto centred = [&] {
        int x = anchor_x - width / 2;
        if (x + width > screen_width) x = screen_width - width;
        return x;
    };
    // Binds by position, so it depends on RECT declaring its members in the order left, top,
    // right, bottom.
    const auto& [left, top, right, bottom] = taskbar;
    // Stays the answer when no edge matches, as with an all-zero rectangle.
    UiLib::POINT at{0, 0};
    // The tests are separate ifs, not a chain: a rectangle that covers the whole screen passes all
    // four and the last one decides. A left bar of {0, 0, 60, 1080} with a height of 300 gives
    // (62, 778), a gap of two pixels on both sides.
    if (left <= 0 && top <= 0 && bottom >= screen_height) at = {right + 2, screen_height - height - 2};
    if (left <= 0 && top <= 0 && right >= screen_width) at = {centred(), bottom - top};
    if (top <= 0 && bottom >= screen_height && right >= screen_width)
        at = {screen_width - (right - left) - width - 2, screen_height - height - 2};
    if (left <= 0 && bottom >= screen_height && right >= screen_width)
        at = {centred(), screen_height - (bottom - top) - height};
    return at;
}

dlg_tray_msg_list::dlg_tray_msg_list() = default;

// Harmless after OnFinalMessage has already done it, because remove_events leaves events_ empty.
dlg_tray_msg_list::~dlg_tray_msg_list() {
    remove_events();
}

const UiLib::CNotifyPump::MessageMap* dlg_tray_msg_list::GetMessageMap() const {
    // Built at the first call and shared by all instances; it holds member pointers, not an
    // object.
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"itemselect", nullptr, &dlg_tray_msg_list::on_item_select),
                                 On(L"click", nullptr, &dlg_tray_msg_list::OnClick)}};
    return &map;
}

// The order matters: cal_dlg_height measures title_ and bottom_, update_alarm_button needs
// alarm_button_, and loading the unread notices fills list_, so the controls are looked up first.
void dlg_tray_msg_list::InitWindow() {
    title_ = m_PaintManager.FindControl(L"tray_list_title");
    bottom_ = m_PaintManager.FindControl(L"tray_list_bottom");
    // list_ is null if the control is missing or of another class. The entries are still kept
    // then, but no rows are made.
    list_ = dynamic_cast<UiLib::CListUI*>(m_PaintManager.FindControl(L"list_tray"));
    alarm_button_ = m_PaintManager.FindControl(L"btn_msg_alarm");
    ShowWindow(false);
    // Zero rows gives the height of the title and bottom bars alone.
    ResizeClient(list_width, cal_dlg_height(0));
    register_events();
    update_alarm_button();
    // Comes last because each pushed notice refreshes, places and sounds just like one that
    // arrives later.
    load_unread_biz_msg();
}

// The window is gone from here on, though the object may live longer, so its handlers are
// withdrawn now rather than in the destructor alone.
void dlg_tray_msg_list::OnFinalMessage(UiLib::HWND) {
    remove_events();
}

// The centre gets a raw pointer while events_ owns the handler. Holding it by unique_ptr keeps its
// address fixed when events_ grows, and remove_events needs that same address to withdraw it.
void dlg_tray_msg_list::listen(UiLib::EventCenter& centre, UiLib::UINT id,
                               std::function<void(UiLib::EventArgs&)> handler) {
    registration added{&centre, id, std::make_unique<UiLib::EventHandler>(std::move(handler))};
    centre.RegisterEvent(id, added.handler.get());
    events_.push_back(std::move(added));
}

void dlg_tray_msg_list::remove_events() {
    // Withdraw first, free afterwards: clear() deletes the handlers, and a centre must not be left
    // pointing at them.
    for (registration& each : events_) each.centre->RemoveEvent(each.id, each.handler.get());
    events_.clear();
}

// The global centre carries the chat plug-in's records in spParam1; the main centre carries plain
// ids and texts in wParam and lParam. That difference decides how a handler below reads its
// arguments.
void dlg_tray_msg_list::register_events() {
    UiLib::EventCenter& global = UiLib::EventCenter::GetInstance();
    UiLib::EventCenter& main = get_main_event_center();
    listen(global, ui::EVT_SESSION_UNREAD_CLEARED, [this](UiLib::EventArgs& args) {
        const auto* record = chat_record<qel::talkpane::session_summary>(args);
        if (!record) return;
        if (record->shown) {
            QEL_LOG_INFO(
                L"dlg_tray_msg_list::on_talkpane_session_list_update chat_dlg is open, sessionId=%ls, type=%d",
                record->session_id.c_str(), record->chat_type);
        } else if (record->unread_count > 0) {
            // Any kind other than 0 is passed on as a mention. The last argument, a recall time of
            // 0, keeps push_im_msg out of its recall branch.
            push_im_msg(record->chat_type, record->session_id, record->text, record->unread_count,
                        record->from_self, record->time, record->kind != 0, record->needs_parse,
                        record->sender_id, 0);
        } else {
            QEL_LOG_INFO(
                L"dlg_tray_msg_list::on_talkpane_session_list_update count=0, sessionId=%ls, type=%d",
                record->session_id.c_str(), record->chat_type);
        }
    });
    listen(global, ui::EVT_CHAT_TRAY_NOTIFY, [this](UiLib::EventArgs& args) {
        const auto* record = chat_record<qel::talkpane::tray_notice>(args);
        // A notice without unread messages changes nothing here; it does not remove an existing
        // entry.
        if (!record || record->unread_count <= 0) return;
        push_im_msg(record->chat_type, record->session_id, record->text, record->unread_count,
                    record->from_self, record->time, record->mentions_me, record->needs_parse,
                    record->sender_id, record->recall_value);
    });
    listen(global, ui::EVT_RECENT_CONTACT_REMOVED, [this](UiLib::EventArgs& args) {
        if (const auto* record = chat_record<qel::talkpane::recent_contact_removed>(args))
            remove_entry(record->chat_type, record->session_id);
    });
    // This event and the next share one path. The flag picks the entry type, and the code filter
    // in on_notice_event applies only when it is false.
    listen(main, ev::WM_GLB_EVENT_LAST_CONTENT,
           [this](UiLib::EventArgs& args) { on_notice_event(qel::kx::istr_text(args.wParam), false); });
    listen(main, ev::WM_GLB_BIZ_LAST_CONTENT,
           [this](UiLib::EventArgs& args) { on_notice_event(qel::kx::istr_text(args.wParam), true); });
    listen(main, ev::EVT_GROUP_REMOVED, [this](UiLib::EventArgs& args) {
        // Chat entries are keyed by text, so the group number is written out in decimal: 1001
        // looks for the entry "1001".
        remove_entry(qel::e_tribe_chat, std::to_wstring(static_cast<uint32_t>(args.wParam)));
    });
    listen(main, ev::EVT_NOTICE_TYPE_READ, [this](UiLib::EventArgs& args) {
        const std::wstring code = qel::kx::istr_text(args.wParam);
        if (code.empty()) return;
        // The event does not say which kind of notice the code belongs to, so both types are
        // tried; a type without an entry is simply skipped.
        remove_entry(qel::e_busi_notice, code);
        remove_entry(qel::e_sys_msg, code);
    });
    listen(main, ev::EVT_CONTACT_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        const std::wstring id = std::to_wstring(static_cast<uint32_t>(args.wParam));
        for (auto& entry : entries_) {
            // Compared as numbers, so leading zeros in an id do not matter. The search stops at
            // the first match.
            if (entry->type == qel::e_single_chat && as_number(entry->id) == as_number(id)) {
                // A person who can't be looked up leaves the name as it was.
                if (auto person = services().find_person(id)) entry->name = person->name;
                break;
            }
        }
    });
    listen(main, ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        const std::wstring path = qel::kx::istr_text(args.lParam);
        if (path.empty()) return;
        for (auto& entry : entries_) {
            if (entry->type == qel::e_single_chat &&
                as_number(entry->id) == static_cast<int64_t>(args.wParam)) {
                entry->small_icon = entry->large_icon = path;
                break;
            }
        }
    });
    listen(main, ev::EVT_NOTICE_TYPE_ICON_READY, [this](UiLib::EventArgs& args) {
        const std::wstring code = qel::kx::istr_text(args.wParam);
        const std::wstring file = qel::kx::istr_text(args.lParam);
        if (code.empty() || file.empty()) return;
        // As with reading a notice, the code may be listed under either type, so both are given
        // the icon file.
        set_entry_icons(qel::e_sys_msg, code, file);
        set_entry_icons(qel::e_busi_notice, code, file);
    });
    listen(main, ev::EVT_GROUP_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        const uint32_t group = static_cast<uint32_t>(args.wParam);
        std::shared_ptr<tray_msg_info> entry = find(qel::e_tribe_chat, std::to_wstring(group));
        if (!entry) return;
        // Undoes the hiding in fill_display of a group that was unknown when its message came. It
        // is shown even if the look-up below still fails, and then keeps its id as name and the
        // stock icons.
        entry->visible = true;
        if (auto tribe = services().find_tribe(group)) {
            entry->name = tribe->name;
            entry->small_icon = entry->large_icon = tribe->face_file;
            // A reminder of 0 is the muted setting, the same reading as in push_im_msg.
            entry->muted = tribe->reminder == 0 ? 1 : 0;
        }
    });
    listen(main, ev::EVT_GROUP_AVATAR_CHANGED, [this](UiLib::EventArgs& args) {
        const std::wstring path = qel::kx::istr_text(args.lParam);
        if (!path.empty())
            set_entry_icons(qel::e_tribe_chat, std::to_wstring(static_cast<uint32_t>(args.wParam)), path);
    });
    listen(main, ev::EVT_CONFIG_CHANGED, [this](UiLib::EventArgs& args) {
        if (args.wParam == 49) update_alarm_button();
    });
    // Clears the list and marks everything as read without opening any of it.
    listen(main, ev::EVT_SESSION_CLEAR_ALL_BADGE, [this](UiLib::EventArgs&) { pop_all_msg(false); });
}

void dlg_tray_msg_list::set_entry_icons(int32_t type, const std::wstring& id, const std::wstring& path) {
    for (auto& entry : entries_) {
        if (entry->type == type && entry->id == id) entry->small_icon = entry->large_icon = path;
    }
}

// Type and id together are the key: a person and a group with the same number are two entries. The
// returned pointer shares ownership, so the entry survives being erased from entries_ while the
// caller uses it.
std::shared_ptr<tray_msg_info> dlg_tray_msg_list::find(int32_t type, const std::wstring& id) const {
    for (const auto& entry : entries_) {
        if (entry->type == type && entry->id == id) return entry;
    }
    return nullptr;
}

// Also inserts an entry that is not listed yet, which push_busi_notice relies on. The argument
// must be the caller's own pointer, not a reference into entries_, because erase moves and
// destroys the elements there.
void dlg_tray_msg_list::move_to_front(const std::shared_ptr<tray_msg_info>& entry) {
    std::erase(entries_, entry);
    entries_.push_front(entry);
}

void dlg_tray_msg_list::show_list(bool show) {
    // Lets remove_entry and the other callers ask for hiding without checking that the window
    // exists.
    if (!GetHWND()) return;
    ShowWindow(show, false);
}

// Only the front entry is considered, which is the newest once refresh_and_place has sorted. The
// result is null when the list is empty or that entry is hidden.
std::shared_ptr<tray_msg_info> dlg_tray_msg_list::first_visible_entry() const {
    if (entries_.empty() || !entries_.front()->visible) return nullptr;
    return entries_.front();
}

// Leaves out groups hidden because they could not be looked up, so these alone do not set off the
// reminder sound.
int dlg_tray_msg_list::visible_count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->visible; }));
}

// Compares in screen coordinates and counts both edges as inside: an origin at x = 100 and a width
// of 200 accept 100 to 300. If either position can't be had, the cursor counts as outside.
bool dlg_tray_msg_list::is_cursor_inside() const {
    UiLib::POINT cursor{};
    UiLib::POINT origin{0, 0};
    if (!UiLib::GetCursorPos(&cursor) || !UiLib::ClientToScreen(GetHWND(), &origin)) return false;
    // The const_cast is there because GetClientSize is not a const method; the size is only read.
    const UiLib::SIZE size = const_cast<UiLib::CPaintManagerUI&>(m_PaintManager).GetClientSize();
    return cursor.x >= origin.x && cursor.x <= origin.x + size.cx && cursor.y >= origin.y &&
           cursor.y <= origin.y + size.cy;
}

// First drops what must not be listed, in a fixed order, and only then touches entries_. What is
// left either makes a new entry, updates the existing one or, when older than what is shown,
// changes no more than its count. Returns on the way skip the refresh and the sound.
void dlg_tray_msg_list::push_im_msg(int32_t chat_type, const std::wstring& session_id,
                                    const std::wstring& content, int32_t unread_count, bool is_send,
                                    int64_t time, bool at_me, bool has_uid_tokens,
                                    const std::wstring& sender_id, int64_t recall_time) {
    if (session_id.empty() || content.empty() || sender_id.empty()) {
        QEL_LOG_ERROR(L"dlg_tray_msg_list::push_im_msg param is null!");
        return;
    }
    QEL_LOG_INFO(L"dlg_tray_msg_list::push_im_msg chatType=%d, id=%ls, time=%lld", chat_type,
                 session_id.c_str(), static_cast<long long>(time));
    tray_services& s = services();
    if (!s.has_talkpane()) {
        QEL_LOG_ERROR(L"dlg_tray_msg_list::push_im_msg query talkpane failed! session_id=%ls!",
                      session_id.c_str());
        return;
    }
    // This chat type never gets an entry: its window is opened at once.
    if (chat_type == qel::e_d2d_chat) {
        s.open_chat(chat_type, session_id);
        QEL_LOG_INFO(L"dlg_tray_msg_list::push_im_msg e_d2d_chat OpenWindowChat! session_id=%ls!",
                     session_id.c_str());
        return;
    }
    // A chat with the signed-in user's own id is not announced.
    if (chat_type == qel::e_single_chat && as_number(session_id) == static_cast<int64_t>(s.user_id())) {
        QEL_LOG_INFO(L"dlg_tray_msg_list::push_im_msg is me! session_id=%ls!", session_id.c_str());
        return;
    }
    // Applies to received messages only; one the user sent still goes on to update the list.
    if (!is_send && s.open_chat_dlg() == 1) {
        QEL_LOG_INFO(L"dlg_tray_msg_list::push_im_msg e_checkbox_val_select_check! session_id=%ls!",
                     session_id.c_str());
        return;
    }
    int32_t muted = 0;
    // A group's reminder decides. With 0, a message passes only if the group is already listed or
    // it is a mention, and the entry is marked muted; 1 and -1 pass normally; any other value
    // drops the message, mention or not. A group that can't be found passes unmuted, and
    // fill_display then hides it if the entry is new.
    if (chat_type == qel::e_tribe_chat) {
        const int64_t number = as_number(session_id);
        // The sign is tested before the cast, since -1 would otherwise become the group number
        // 4294967295.
        if (auto tribe = number >= 0 ? s.find_tribe(static_cast<uint32_t>(number)) : std::nullopt) {
            if (tribe->reminder == 0) {
                if (!find(qel::e_tribe_chat, session_id) && !at_me) {
                    QEL_LOG_INFO(L"dlg_tray_msg_list::push_im_msg GLB_REMINDER_YES! session_id=%ls!",
                                 session_id.c_str());
                    return;
                }
                muted = 1;
            } else if (tribe->reminder != 1 && tribe->reminder != -1) {
                QEL_LOG_INFO(L"dlg_tray_msg_list::push_im_msg reminder=%d! session_id=%ls!", tribe->reminder,
                             session_id.c_str());
                return;
            }
        }
    }
    std::shared_ptr<tray_msg_info> entry = find(chat_type, session_id);
    if (!entry) {
        entry = std::make_shared<tray_msg_info>();
        entry->muted = muted;
        entry->type = chat_type;
        entry->id = session_id;
        entry->unread_count = unread_count;
        // Stands in as the name, and remains so if fill_display finds no better one.
        entry->name = session_id;
        entry->time = time;
        entry->at_me = at_me;
        entry->has_uid_tokens = has_uid_tokens;
        entry->sender_id = sender_id;
        fill_display(*entry);
        entry->content = content;
        entries_.push_front(entry);
    } else if (recall_time > 0 && entry->time > recall_time) {
        // The entry already shows something later than the recall, so it stays untouched: with an
        // entry time of 500, a recall time of 400 ends here, while 500 goes on to the next test.
        QEL_LOG_INFO(
            L"dlg_msg_main::dlg_tray_msg_list msg recall msg, session_id=%ls, recallTime=%lld, pre_time=%lld!",
            session_id.c_str(), static_cast<long long>(recall_time), static_cast<long long>(entry->time));
        return;
    } else if (entry->time <= time || entry->content.empty()) {
        // An equal time counts as new, so the second of two messages with the same time stamp
        // still replaces the first.
        entry->muted = muted;
        entry->unread_count = unread_count;
        entry->content = content;
        entry->sender_id = sender_id;
        entry->time = time;
        entry->has_uid_tokens = has_uid_tokens;
        // Only ever switched on here: a later message without a mention must not hide that the
        // user was mentioned earlier.
        if (at_me) entry->at_me = true;
        move_to_front(entry);
    } else {
        // A late arrival, such as time 100 against an entry at 200, must not replace the newer
        // text. Its unread count is still taken, but without a refresh or a sound.
        QEL_LOG_INFO(
            L"dlg_msg_main::dlg_tray_msg_list msg too old, session_id=%ls, time=%lld, pre_time=%lld!",
            session_id.c_str(), static_cast<long long>(time), static_cast<long long>(entry->time));
        entry->unread_count = unread_count;
        return;
    }
    refresh_and_place();
    play_and_rearm();
}

// An older time is dropped completely, count included, while an equal time updates the entry. An
// existing entry keeps its name and icons, because fill_display runs only for a new one.
void dlg_tray_msg_list::push_sys_msg(const std::wstring& code, const std::wstring& content, int32_t count,
                                     int64_t time) {
    std::shared_ptr<tray_msg_info> entry = find(qel::e_sys_msg, code);
    if (entry && time < entry->time) {
        QEL_LOG_INFO(L"dlg_tray_msg_list::push_sys_msg id=%ls, old_time=%lld, new_time=%lld", code.c_str(),
                     static_cast<long long>(entry->time), static_cast<long long>(time));
        return;
    }
    if (entry) {
        entry->unread_count = count;
        entry->content = content;
        entry->time = time;
        move_to_front(entry);
    } else {
        entry = std::make_shared<tray_msg_info>();
        entry->type = qel::e_sys_msg;
        entry->id = code;
        entry->unread_count = count;
        // Used as the name until fill_display finds a notice type with a name of its own.
        entry->name = code;
        entry->time = time;
        fill_display(*entry);
        entry->content = content;
        entries_.push_front(entry);
    }
    refresh_and_place();
    play_and_rearm();
}

void dlg_tray_msg_list::push_busi_notice(const tray_type_show& show) {
    const int32_t type = show.business ? qel::e_busi_notice : qel::e_sys_msg;
    std::shared_ptr<tray_msg_info> entry = find(type, show.code);
    if (entry && show.time < entry->time) {
        QEL_LOG_INFO(
            L"dlg_tray_msg_list::push_busi_notice(qel::glb::itype_show_info* pTypeShow) id=%ls, old_time=%lld, "
            L"new_time=%lld",
            show.code.c_str(), static_cast<long long>(entry->time), static_cast<long long>(show.time));
        return;
    }
    // Remembered because entry is no longer null after the next block, and the display data are
    // looked up only for a new entry.
    const bool fresh = !entry;
    if (fresh) {
        entry = std::make_shared<tray_msg_info>();
        entry->type = type;
        entry->id = show.code;
    }
    entry->name = show.name;
    entry->unread_count = show.count;
    entry->time = show.time;
    entry->content = show.content;
    // Must follow the assignment of show.name, which a non-empty name of the notice type then
    // replaces. Skipping it for a known entry keeps an icon that arrived by event.
    if (fresh) fill_display(*entry);
    move_to_front(entry);
    refresh_and_place();
    play_and_rearm();
}

// Fills in the unread count from the services and leaves the rest to the other overload. The age
// test is made here too, so a stale notice costs no count query.
void dlg_tray_msg_list::push_busi_notice(const std::wstring& code, const std::wstring& name,
                                         const std::wstring& content, int64_t time) {
    std::shared_ptr<tray_msg_info> entry = find(qel::e_busi_notice, code);
    if (entry && time < entry->time) {
        // Notice texts are private content: their lengths only.
        QEL_LOG_INFO(
            L"dlg_tray_msg_list::push_busi_notice id=%ls, old_content=%zu, old_time=%lld, new_content=%zu, "
            L"new_time=%lld",
            code.c_str(), entry->content.size(), static_cast<long long>(entry->time), content.size(),
            static_cast<long long>(time));
        return;
    }
    // Initialised by position, so it depends on the order of the members of tray_type_show.
    tray_type_show show{code, name, content, services().unread_count_by_type(code), time, true};
    push_busi_notice(show);
}

// Turns a bare type code into a list change: it asks whether the user has that type selected,
// fetches its current state, then removes or pushes the entry. A failed query leaves the list as
// it is.
void dlg_tray_msg_list::on_notice_event(const std::wstring& code, bool business) {
    const wchar_t* which = business ? L"on_biz_notify" : L"on_event_notify";
    if (code.empty()) {
        QEL_LOG_ERROR(L"dlg_tray_msg_list::%ls isBizTypeCode is null!", which);
        return;
    }
    tray_services& s = services();
    // Three outcomes: empty means the query failed, true means the type is selected and needs no
    // tray entry, and false goes on.
    const std::optional<bool> selected = s.is_notice_selected(code);
    if (!selected) {
        QEL_LOG_ERROR(L"dlg_tray_msg_list::%ls query message failed!", which);
        return;
    }
    if (*selected) {
        QEL_LOG_INFO(L"dlg_tray_msg_list::%ls typeCode=%ls is selected!", which, code.c_str());
        return;
    }
    const std::optional<tray_type_show> show = s.type_show(code);
    if (!show) {
        QEL_LOG_ERROR(L"dlg_tray_msg_list::%ls GetEventNotice failed, typeCode=%ls!", which, code.c_str());
        return;
    }
    // Non-business notices are limited to these three codes. Business ones are not filtered by
    // code.
    if (!business && show->code != L"friend" && show->code != L"group" && show->code != L"enter") {
        QEL_LOG_INFO(L"dlg_tray_msg_list::on_event_notify typeCode = %ls!", show->code.c_str());
        return;
    }
    // Nothing unread means the entry has to go; remove_entry also hides the list, even when there
    // was no such entry.
    if (show->count <= 0) {
        remove_entry(business ? qel::e_busi_notice : qel::e_sys_msg, code);
    } else if (business) {
        // The count is not handed on: the overload asks the services for it again.
        push_busi_notice(code, show->name, show->content, show->time);
    } else {
        push_sys_msg(code, show->content, show->count, show->time);
    }
}

// Brings in what was unread before the handlers were registered. Types with a count of zero get no
// entry.
void dlg_tray_msg_list::load_unread_biz_msg() {
    for (const tray_type_show& show : services().all_type_shows()) {
        QEL_LOG_INFO(L"dlg_tray_msg_list::LoadUnreadBizMsg() id=%ls, name=%ls, count=%d!", show.code.c_str(),
                     show.name.c_str(), show.count);
        if (show.count > 0) push_busi_notice(show);
    }
}

// Needs type and id set beforehand, and for a person or a notice a fallback name as well, because
// these keep the given name when the look-up finds none.
void dlg_tray_msg_list::fill_display(tray_msg_info& entry) {
    tray_services& s = services();
    const std::wstring data = s.data_folder();
    if (entry.type == qel::e_single_chat) {
        if (auto person = s.find_person(entry.id)) {
            if (!person->name.empty()) entry.name = person->name;
            entry.small_icon = entry.large_icon = person->face_file;
        }
    } else if (entry.type == qel::e_tribe_chat) {
        const int64_t number = as_number(entry.id);
        if (auto tribe = number >= 0 ? s.find_tribe(static_cast<uint32_t>(number)) : std::nullopt) {
            entry.name = tribe->name;
            entry.small_icon = entry.large_icon = tribe->face_file;
        } else {
            // The group's data are not there yet. The entry is kept but hidden until
            // EVT_GROUP_INFO_CHANGED makes it visible.
            entry.visible = false;
            entry.name = entry.id;
            entry.small_icon = data + L"icon/session/tribe/16.png";
            entry.large_icon = data + L"icon/session/tribe/34.png";
        }
    } else if (entry.type == qel::e_sys_msg || entry.type == qel::e_busi_notice) {
        // The stock icons are set first, so they remain when the type is unknown, has no icon
        // address or its file is not usable yet. EVT_NOTICE_TYPE_ICON_READY can replace them
        // later.
        entry.small_icon = data + L"icon/busi_notice/third_app_16.png";
        entry.large_icon = data + L"icon/busi_notice/third_app_34.png";
        if (auto type = s.notice_type(entry.id)) {
            if (!type->name.empty()) entry.name = type->name;
            if (!type->icon_url.empty()) {
                const std::wstring file = s.busi_image_folder() + type_icon_name(type->icon_url);
                if (usable_picture(file)) entry.small_icon = entry.large_icon = file;
            }
        }
    }
}

// Takes the first row's height for all rows, so the rows must be in the list before this is
// called. With a title of 30, a bottom of 40 and rows of 50, the base is 71: three rows give 222,
// twelve are cut to ten and give 572, and none gives 71.
int dlg_tray_msg_list::cal_dlg_height(int count) {
    const int base = (title_ ? title_->GetFixedHeight() : 0) + (bottom_ ? bottom_->GetFixedHeight() : 0) + 1;
    count = std::min(count, max_rows);
    if (count > 0 && list_ && list_->GetCount() > 0)
        return count * list_->GetItemAt(0)->GetFixedHeight() + base + 1;
    QEL_LOG_INFO(L"dlg_tray_msg_list::cal_dlg_height(int dis_msg_count) dis_msg_count=%d, count=%d", count,
                 list_ ? list_->GetCount() : 0);
    return base;
}

// Rebuilds all rows instead of patching them. The old rows can go because the data live in
// entries_, and each new row shares its entry.
void dlg_tray_msg_list::refresh_and_place() {
    if (list_) list_->RemoveAll();
    // The time decides the final order, newest first, whatever position the push gave. Entries
    // with equal times may come out in either order.
    std::sort(entries_.begin(), entries_.end(),
              [](const auto& a, const auto& b) { return a->time > b->time; });
    int rows = 0;
    for (const auto& entry : entries_) {
        // Hidden entries stay in entries_ but get no row and do not count towards the height.
        if (!entry->visible) continue;
        if (list_) {
            if (entry->type == qel::e_sys_msg)
                list_->Add(new tray_list_item_sys(entry));
            else
                list_->Add(new tray_list_item_chat(entry));
        }
        ++rows;
    }
    // Only possible now: the height is measured on a row that has just been added.
    const int height = cal_dlg_height(rows);
    UiLib::RECT taskbar{};
    UiLib::GetTaskbarRect(&taskbar);
    const UiLib::POINT at =
        tray_list_place(taskbar, UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN),
                        UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN), anchor_point_.x, list_width, height);
    MoveWindow(at.x, at.y);
    ResizeClient(list_width, height);
}

void dlg_tray_msg_list::play_sound() {
    const std::wstring sound = services().data_folder() + L"sound/newmsg.wav";
    // SND_ASYNC returns at once, so the UI does not wait for the sound. SND_NOSTOP leaves a sound
    // that is already playing alone, so a burst of messages does not keep restarting it.
    winport::PlaySoundW(sound.c_str(), nullptr,
                        winport::SND_FILENAME | winport::SND_NOSTOP | winport::SND_ASYNC);
}

// Restarting the timer makes the reminder count from the latest message: at an interval of 5
// minutes, the next one is due 300000 ms after this call.
void dlg_tray_msg_list::play_and_rearm() {
    tray_services& s = services();
    if (s.bound() && s.close_msg_sound() != 1) play_sound();
    if (remind_on_) {
        UiLib::KillTimer(GetHWND(), remind_timer_id);
        UiLib::SetTimer(GetHWND(), remind_timer_id,
                        static_cast<UiLib::UINT>(s.remind_interval_minutes()) * 60000u);
    }
}

// The flag is kept besides the timer, because play_and_rearm restarts the timer only while it is
// set.
void dlg_tray_msg_list::set_remind(bool on) {
    remind_on_ = on;
    if (on)
        UiLib::SetTimer(GetHWND(), remind_timer_id,
                        static_cast<UiLib::UINT>(services().remind_interval_minutes()) * 60000u);
    else
        UiLib::KillTimer(GetHWND(), remind_timer_id);
}

UiLib::LRESULT dlg_tray_msg_list::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                                 bool& bHandled) {
    if (uMsg == UiLib::WM_TIMER && wParam == remind_timer_id) {
        // KillTimer does not take back a WM_TIMER that is already queued, so one can still arrive
        // after reminders were switched off; it must stay silent.
        if (!remind_on_)
            UiLib::KillTimer(GetHWND(), remind_timer_id);
        else if (visible_count() > 0)
            play_sound();
        bHandled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// Hides the list whether or not an entry was found. The removed entry's row stays in list_ until
// the next refresh_and_place.
void dlg_tray_msg_list::remove_entry(int32_t type, const std::wstring& id) {
    if (auto entry = find(type, id)) std::erase(entries_, entry);
    show_list(false);
}

void dlg_tray_msg_list::open_entry(const tray_msg_info& entry) {
    tray_services& s = services();
    if (entry.type == qel::e_sys_msg || entry.type == qel::e_busi_notice) {
        // Tested before any event goes out, so the main window is not brought up without a notice
        // to show.
        if (!s.has_message_centre()) return;
        UiLib::EventCenter::GetInstance().PostEvent(ui::EVT_SHOW_MAIN_WINDOW);
        // Static storage keeps the text valid beyond this call, as only its address travels with
        // the event. The const_cast just fits the parameter type.
        static const wchar_t message_tab[] = L"message";
        UiLib::EventCenter::GetInstance().SendEvent(EVT_SELECT_MAIN_TAB, 0, 0,
                                                    const_cast<wchar_t*>(message_tab));
        s.show_notice(entry.id);
    } else {
        s.open_chat(entry.type, entry.id);
    }
}

// Erases before opening, so code that runs during the opening already finds the entry gone. The
// caller must hold its own pointer, since erasing may drop the one in entries_.
void dlg_tray_msg_list::open_and_remove(const std::shared_ptr<tray_msg_info>& entry) {
    if (auto found = find(entry->type, entry->id)) std::erase(entries_, found);
    open_entry(*entry);
    show_list(false);
}

void dlg_tray_msg_list::on_item_select(UiLib::TNotifyUI& msg) {
    // The map routes this notification here whichever control sends it, so other senders are
    // turned away.
    if (!list_ || msg.pSender != list_) return;
    // The cast gives null for a missing item or one of another class, and then nothing is opened.
    if (auto* row = dynamic_cast<tray_list_item*>(list_->GetItemAt(list_->GetCurSel()))) {
        // The row goes with the next refresh; keep the entry alive past it.
        std::shared_ptr<tray_msg_info> entry = row->entry();
        open_and_remove(entry);
    }
}

void dlg_tray_msg_list::open_first() {
    if (!entries_.empty()) {
        // Copied before pop_front, which destroys the element in the queue.
        std::shared_ptr<tray_msg_info> front = entries_.front();
        entries_.pop_front();
        open_entry(*front);
    }
    show_list(false);
}

// With is_execute every entry is opened; without it they are only marked as read. Both ways tell
// the notices' readers and end with an empty, hidden list.
void dlg_tray_msg_list::pop_all_msg(bool is_execute) {
    tray_services& s = services();
    if (is_execute) s.dispatch_pop_all();
    // The loop runs over a copy because the calls in it can lead to events whose handlers,
    // registered above, change entries_.
    const auto copy = entries_;
    // On this failure the entries stay and the list is not hidden, though the pop-all dispatch
    // above has already gone out.
    if (!s.has_pub_session()) {
        QEL_LOG_ERROR(L"dlg_tray_msg_list::pop_all_msg(bool is_execute) query IPubSession is failed!!");
        return;
    }
    for (const auto& entry : copy) {
        const bool notice = entry->type == qel::e_sys_msg || entry->type == qel::e_busi_notice;
        if (is_execute) open_entry(*entry);
        if (!is_execute && notice) s.set_notice_read(entry->id);
        if (notice) s.dispatch_notice_read(entry->id);
        if (!is_execute && (entry->type == qel::e_single_chat || entry->type == qel::e_tribe_chat)) {
            s.reset_unread_count(entry->type, entry->id);
            const int64_t number = as_number(entry->id);
            // An id that is no number is passed as 0. The last argument is 1 for a person and 2
            // for a group.
            s.clear_session_badge(static_cast<uint32_t>(number < 0 ? 0 : number),
                                  entry->type == qel::e_single_chat ? 1u : 2u);
        }
    }
    entries_.clear();
    show_list(false);
}

void dlg_tray_msg_list::update_alarm_button() {
    tray_services& s = services();
    if (!s.bound() || !alarm_button_) return;
    const bool closed = s.close_msg_alarm() == 1;
    // The picture shows the present state, while the tooltip names what a click will do: a closed
    // alarm gets the "open" text.
    alarm_button_->SetBkImage(closed ? L"main/alarm_close.png" : L"main/alarm_open.png");
    alarm_button_->SetToolTip(
        UiLib::CLanguageUI::GetString(L"main_dlg", closed ? L"open_msg_alarm" : L"close_msg_alarm")
            .GetData());
}

void dlg_tray_msg_list::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString name = msg.pSender->GetName();
    tray_services& s = services();
    if (name == L"btn_ignore_all") {
        pop_all_msg(false);
    } else if (name == L"btn_display_all") {
        pop_all_msg(true);
    } else if (name == L"btn_msg_alarm") {
        if (!s.bound()) return;
        // Flips the setting: 1 becomes 0, and any other value becomes 1.
        const int32_t value = s.close_msg_alarm() == 1 ? 0 : 1;
        // Saved first, because update_alarm_button reads the setting back from the services.
        s.save_close_msg_alarm(value);
        update_alarm_button();
        tray_tool::instance().set_alarm_closed(value == 1);
        tray_tool::instance().hide_list();
    } else if (name == L"btn_open_main") {
        UiLib::EventCenter::GetInstance().PostEvent(ui::EVT_SHOW_MAIN_WINDOW);
        tray_tool::instance().hide_list();
    } else {
        WindowImplBase::OnClick(msg);
    }
}

}  // namespace ferlo
