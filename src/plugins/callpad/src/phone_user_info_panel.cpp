/*
 * Shows the parties of one call list entry with their call history, and starts calls and chats
 * with them. Loading the history reads the times of the calls alone and turns them into lines
 * grouped by day. The list then asks for rows through the row source methods, and binding a row
 * fetches the other fields of its call together with those of the calls after it. The lines, the
 * call times and the index from call to line are rebuilt together and must stay in step. The
 * parties have to be set before the history is loaded, and the conference flag and numbers before
 * the names and parties.
 */
#include "phone_user_info_panel.h"

#include <algorithm>
#include <cwchar>

#include "call_actions.h"
#include "callpad_events.h"
#include "callpad_plugin.h"
#include "face_image.h"
#include "interface/history_tables_interface.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "number_helpers.h"
#include "page_control.h"
#include "uilib/dialog_builder.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {
namespace {

// Makes a history row's controls from its markup, parsed once per file.
void make_row_controls(UiLib::CListContainerElementUI& row, UiLib::CDialogBuilder& builder, bool& built,
                       const wchar_t* skin) {
    // Without a file name the builder reuses the markup it parsed before, so this form is valid
    // only after a creation that worked.
    UiLib::CControlUI* content =
        built ? builder.Create(nullptr, row.GetManager(), &row) : builder.Create(skin, nullptr, row.GetManager(), &row);
    // Stays false when the creation fails, so the next row tries the file again.
    built = built || content;
}

constexpr UiLib::DWORD text_colour = 0xFF1F2D3D, missed_colour = 0xFFFF0000;

// The function holds a reference to the plugin and must not outlive it.
language_lookup language_of(callpad_plugin& plugin) {
    return [&plugin](const wchar_t* group, const wchar_t* key) { return plugin.language(group, key); };
}

}  // namespace

void user_recent_item_line::DoInit() {
    SetFixedHeight(height);
    // Each row class needs a builder and flag of its own: a shared one would give these rows the
    // markup parsed for the other class.
    static UiLib::CDialogBuilder builder;
    static bool built = false;
    make_row_controls(*this, builder, built, L"callpad/user_recent_item_line.xml");
    day_ = FindControl(L"lbl_datetime");
}

void user_recent_item_line::show(const history_line& line, callpad_plugin& plugin) {
    if (day_) day_->SetText(format_call_time(line.time, 1, language_of(plugin)).c_str());
}

void user_recent_item::DoInit() {
    SetFixedHeight(height);
    static UiLib::CDialogBuilder builder;
    static bool built = false;
    make_row_controls(*this, builder, built, L"callpad/user_recent_item.xml");
    state_ = FindControl(L"lbl_call_state");
    media_ = FindControl(L"lbl_call_media");
    duration_ = FindControl(L"lbl_call_duration");
    time_ = FindControl(L"lbl_call_datetime");
}

void user_recent_item::show(const history_line& line, callpad_plugin& plugin) {
    // With a label missing from the markup the row stays as it is, rather than being filled in
    // part.
    if (!state_ || !media_ || !duration_ || !time_) return;
    UiLib::CControlUI *state = state_, *media = media_, *duration = duration_, *time = time_;
    time->SetText(format_call_time(line.time, 2, language_of(plugin)).c_str());
    // A call gone from the store since the history was read shows its time only.
    if (!line.found) {
        // The row may have shown another call before, so what that call left in the controls has
        // to be cleared.
        state->SetBkImage(L"");
        media->SetText(L"");
        duration->SetText(L"");
        return;
    }
    // State 1 is an outgoing call and 2 an answered one; any other value takes the unanswered
    // icon.
    state->SetBkImage(line.state == 1   ? L"callpad/ico/call_out.png"
                      : line.state == 2 ? L"callpad/ico/call_answer.png"
                                        : L"callpad/ico/call_unanswer.png");
    media->SetText(plugin.language(L"callpad", line.voice_flag == 1 ? L"voice_call" : L"video_call").c_str());
    std::wstring result;
    // The order matters: state 3 reads as no answer even when end_res is 0. Otherwise end_res 0
    // gives the duration, for example 75 seconds as "01:15", and an outgoing call with another
    // end_res counts as cancelled. An answered call with a non-zero end_res keeps an empty text.
    if (line.state == 3) {
        result = plugin.language(L"callpad", L"call_result_no_answer");
    } else if (line.end_res == 0) {
        UiLib::CDuiString text;
        // The language file's text is the format string, so it has to hold exactly one placeholder
        // for a wide string.
        text.Format(plugin.language(L"callpad", L"call_duration").c_str(), format_duration(line.duration, false).c_str());
        result = text.GetData();
    } else if (line.state == 1) {
        result = plugin.language(L"callpad", L"call_result_cancel");
    }
    duration->SetText(result.c_str());
    // Set for both outcomes, as a reused row may still have the colour of a missed call.
    for (UiLib::CControlUI* label : {media, duration}) label->SetTextColor(line.state == 3 ? missed_colour : text_colour);
}

phone_user_info_panel::~phone_user_info_panel() {
    // An expired token means the list is gone and history_ dangles. The token is also empty when
    // the list was never found, so a null history_ is not used here.
    if (!history_alive_.expired()) history_->SetRowSource(nullptr);
}

// These are the heights the rows give themselves in DoInit; the two must agree, or the list's
// layout would not match its rows.
int phone_user_info_panel::GetRowHeight(int index) {
    return lines_[size_t(index)].day ? user_recent_item_line::height : user_recent_item::height;
}

// The kinds are those of GetRowKind. BindRow casts without a check, so kind 0 must stay the day
// separator in all three methods.
UiLib::CControlUI* phone_user_info_panel::CreateRow(int kind) {
    if (kind == 0) return new user_recent_item_line;
    return new user_recent_item;
}

void phone_user_info_panel::BindRow(UiLib::CControlUI* row, int index) {
    // Done before the line is shown: the read fills the lines in place without adding or removing
    // any, so the index stays valid. It also marks the calls after this one, whose rows then bind
    // without asking the store.
    if (!lines_[size_t(index)].day && !lines_[size_t(index)].read) read_calls_near(lines_[size_t(index)].call);
    const history_line& line = lines_[size_t(index)];
    if (line.day)
        static_cast<user_recent_item_line*>(row)->show(line, plugin_);
    else
        static_cast<user_recent_item*>(row)->show(line, plugin_);
}

const UiLib::CNotifyPump::MessageMap* phone_user_info_panel::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &phone_user_info_panel::on_click)}};
    return &map;
}

UiLib::CControlUI* phone_user_info_panel::control(const wchar_t* name) const {
    return page_control(*this, name);
}

void phone_user_info_panel::DoInitVirtualWnd() {
    // Null when the control is missing or no list; the page then works without a history, and
    // load_user_history returns at once.
    history_ = dynamic_cast<UiLib::CListUI*>(control(L"list_user_recent"));
    if (!history_) return;
    history_->GetListInfo()->dwHotBkColor = 0xFFFFFFFF;
    history_->GetListInfo()->dwSelectedBkColor = 0xFFFFFFFF;
    // Taken with the row source, as the destructor uses it to decide whether the list can still be
    // detached.
    history_alive_ = history_->GetLifeToken();
    history_->SetRowSource(this);
}

bool phone_user_info_panel::shown_as_conference() const {
    return conference_ || is_conference_number(normalised_numbers_.c_str(), plugin_.globals());
}

// Keeps two forms: the text as given for the label and for calling, and the normalised one for the
// conference check, where "+49 30-12" becomes "00493012".
void phone_user_info_panel::set_numbers(const std::wstring& numbers) {
    numbers_ = numbers;
    normalised_numbers_ = numbers;
    normalise_number(normalised_numbers_);
    if (auto* label = control(L"lbl_info_phone")) label->SetText(numbers.c_str());
}

void phone_user_info_panel::set_names(const std::wstring& names) {
    if (auto* label = control(L"lbl_info_username"))
        label->SetText(shown_as_conference() ? plugin_.language(L"callpad", L"conference").c_str() : names.c_str());
}

// Several parties select button page 1 and a group image, one party page 0 and its own face. An
// empty list leaves the face and buttons as they were.
void phone_user_info_panel::set_parties(const std::vector<call_party>& parties) {
    parties_ = parties;
    auto* face = control(L"btn_info_face");
    auto* buttons = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_dial_btn"));
    if (parties_.size() > 1) {
        if (face) face->SetBkImage(L"callpad/ico/multi_128X128.png");
        if (buttons) buttons->SelectItem(1);
    } else if (parties_.size() == 1) {
        // The avatar text is a temporary that lives until the end of this statement, so its
        // pointer must not be stored for later use.
        if (face)
            face->SetBkImage(shown_as_conference()
                                 ? L"callpad/ico/conference_128X128.png"
                                 : face_image_text(get_avatar_path(plugin_.globals(), parties_[0].user_id),
                                                   L"callpad/ico/face_128X128.png")
                                       .c_str());
        if (buttons) buttons->SelectItem(0);
    }
}

void phone_user_info_panel::load_user_history() {
    if (!history_) return;
    // Cleared before the store is asked, so a failed read leaves an empty history and not the
    // calls of the parties before.
    lines_.clear();
    call_lines_.clear();
    call_times_.clear();
    history_phones_.clear();
    // Numbers 101 and 102 give "101,102". Later reads use this kept text and not parties_, so the
    // positions of the calls still refer to the same numbers if the parties change before the next
    // load.
    for (const call_party& party : parties_) history_phones_ += (history_phones_.empty() ? L"" : L",") + party.number;
    // The times alone give the days and the rows; a call's other fields are read when shown.
    kx::iface_holder<data::icall_record_op> store(plugin_.call_record_store());
    kx::ivec_int64* times = nullptr;
    if (store && store->get_times_by_phone(history_phones_.c_str(), &times) && times) {
        call_times_ = std::move(*times->data());
        fill_history(call_times_);
    }
    // Outside the branch above, so that a container handed out by a failed read is released too.
    if (times) times->release();
    // Comes after the lines are filled, and on failure as well, because the rows the list knew are
    // gone either way.
    history_->RowsChanged(-1);
}

// Two calls on one day followed by one on an earlier day give the lines separator, call 0, call 1,
// separator, call 2, and call_lines_ becomes 1, 2, 4.
void phone_user_info_panel::fill_history(const std::vector<int64_t>& times) {
    // A call within the day of the call before is not converted to local time again.
    local_day_span day;
    for (size_t i = 0; i < times.size(); ++i) {
        if (i == 0 || !day.holds(times[i])) {
            const local_day_span call_day = local_day_around(times[i]);
            // The day numbers decide, not the span alone: a time outside the kept span but on the
            // same day gets no second heading.
            if (i == 0 || call_day.day != day.day) {
                history_line separator;
                separator.day = true;
                separator.time = times[i];
                lines_.push_back(separator);
            }
            day = call_day;
        }
        // Taken before the line is added, so it is the index that line will have.
        call_lines_.push_back(lines_.size());
        history_line call;
        call.time = times[i];
        call.call = int32_t(i);
        lines_.push_back(call);
    }
}

void phone_user_info_panel::read_calls_near(int32_t call) {
    // Also turns away the -1 that a separator carries.
    if (call < 0 || size_t(call) >= call_times_.size()) return;
    // The calls of the most rows a view shows (its first one in part), from this one on: the
    // rows shown next come from the same read.
    const UiLib::RECT view = history_->GetPos();
    // Rounds up and adds one row: a view 300 high gives (300 + 27) / 28 = 11, plus 1 is 12. An
    // empty view still gives 1, so the call asked for is read.
    const int32_t rows = (std::max(0, int(view.bottom - view.top)) + user_recent_item::height - 1) /
                             user_recent_item::height +
                         1;
    const int32_t first = call;
    // Cut at the end of the history: from call 95 of 100, 12 rows become 5 calls.
    const int32_t count = std::min<int32_t>(rows, int32_t(call_times_.size()) - first);
    // The calls are read from the first one's time on, so that calls stored since come before it.
    int32_t same_time = first;
    while (same_time > 0 && call_times_[size_t(same_time - 1)] == call_times_[size_t(first)]) --same_time;
    // Lines read before keep what they show.
    std::vector<bool> unread(static_cast<size_t>(count));
    // The lines are marked before the store is asked, so a failed read is not repeated at every
    // binding; such lines show their time only until the next load. The vector remembers which
    // lines were new, since the flag no longer tells.
    for (int32_t i = 0; i < count; ++i) {
        history_line& line = lines_[call_lines_[size_t(first + i)]];
        unread[size_t(i)] = !line.read;
        line.read = true;
    }
    kx::iface_holder<data::icall_record_op> store(plugin_.call_record_store());
    // The read starts at the time of the first call and passes the number of calls of that same
    // time before it. With times 900, 800, 800, 800 and first 3, same_time is 1 and the offset 2.
    kx::ivec_dll* records = nullptr;
    if (store && store->get_page_by_phone(history_phones_.c_str(), call_times_[size_t(first)], first - same_time,
                                            count, &records) &&
        records) {
        int32_t i = first;
        for (records->move_first(); !records->is_end() && i < first + count; records->move_next(), ++i) {
            auto* record = static_cast<data::icall_record_info*>(records->get());
            history_line& line = lines_[call_lines_[size_t(i)]];
            // A call that went since the load leaves it and the lines after it without their calls.
            if (!record || record->call_datetime != line.time) break;
            // A line read before is still compared by time above, which keeps records and lines in
            // step; only its fields are left alone.
            if (!unread[size_t(i - first)]) continue;
            line.found = true;
            line.state = record->call_state;
            line.voice_flag = record->voice_flag;
            line.end_res = record->end_res;
            line.duration = record->call_duration;
        }
    }
    if (records) records->release();
}

UiLib::HWND phone_user_info_panel::owner() const {
    return GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr;
}

void phone_user_info_panel::on_click(UiLib::TNotifyUI& msg) {
    // All clicks of the page arrive here, as the message map names no control; names not listed
    // are ignored.
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_info_voice")
        plugin_.post_number(EVT_PHONE_VOICE_CALL, numbers_.c_str());
    else if (name == L"btn_info_video")
        plugin_.post_number(EVT_PHONE_VIDEO_CALL, numbers_.c_str());
    else if (name == L"btn_info_single_im")
        do_single_chat();
    else if (name == L"btn_info_multi_voice")
        call_all();
    else if (name == L"btn_info_multi_im")
        chat_with_all(plugin_, owner(), parties_);
}

void phone_user_info_panel::do_single_chat() {
    if (parties_.size() != 1) {
        // Counts only: the parties are private.
        if (parties_.empty())
            QEL_LOG_DEBUG(L"phone_user_info_panel::do_single_chat(): phone list 0");
        else
            QEL_LOG_DEBUG(L"phone_user_info_panel::do_single_chat(): phone list %d, except", int(parties_.size()));
        return;
    }
    open_single_chat(plugin_, owner(), parties_[0]);
}

// Nothing is posted until every check has passed, so a refusal never leaves some of the parties
// called.
void phone_user_info_panel::call_all() {
    session_manager* sessions = plugin_.sessions();
    if (!sessions) return;
    if (sessions->active_video_count() > 0)
        return show_call_box(plugin_, owner(), plugin_.language(L"callpad", L"msgbox_text_has_video_call"));
    if (sessions->has_active_incoming_voice())
        return show_call_box(plugin_, owner(), plugin_.language(L"callpad", L"msgbox_text_has_callin"));
    const int active = sessions->active_call_count();
    // At most 3 calls together: with 1 active and 3 parties the sum is 4, and the box gets 2 as
    // the number still possible. The user's own number counts here although it is skipped below.
    if (active + int(parties_.size()) > 3)
        return show_call_box(plugin_, owner(), L"msgbox_text_remain_calling", 3 - active);
    const int32_t own = plugin_.globals().user_mgr.get_user_number();
    for (const call_party& party : parties_) {
        // Compared as numbers, so leading zeros make no difference. A match brings up a message
        // and the loop goes on with the other parties.
        if (std::wcstol(party.number.c_str(), nullptr, 10) == own) {
            show_call_box(plugin_, owner(), L"msgbox_text_call_me", int(own));
        } else {
            plugin_.post_number(EVT_PHONE_VOICE_CALL, party.number.c_str());
        }
    }
}

}  // namespace qel::callpad
