// The conversation frame's composer: sending, the send key and its menu, the emoticon button,
// mentions typed with "@", and the input box's clipboard callback.
#include <QString>
#include <optional>
#include <uilib/button.h>
#include <uilib/event_center.h>
#include <uilib/file_dialog.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/menu.h>
#include <uilib/rich_edit.h>

#include "interface/directory_interface.h"
#include "interface/history_tables_interface.h"
#include "interface/ipemo_op.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/picview_interface.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"
#include "talkpane/at_user_ctrl.h"
#include "talkpane/chat_controls.h"
#include "talkpane/composer_elements.h"
#include "talkpane/composer_send.h"
#include "talkpane/dlg_face.h"
#include "talkpane/event_router.h"
#include "talkpane/face_manager.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/mention_candidates.h"
#include "talkpane/mention_object.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/packets.h"
#include "talkpane/panel_toolbar_mid.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richedit_callback.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

// The blank-message hint runs on this timer id and stays for 2000 ms, that is two seconds.
constexpr UiLib::UINT kEmptyTipTimer = 10000;
constexpr UiLib::UINT kEmptyTipMs = 2000;
constexpr const wchar_t* kSendMenu = L"talkpane/menu_send_msg.xml";
constexpr const wchar_t* kMenuEnter = L"menu_send_msg_send_enter";
constexpr const wchar_t* kMenuCtrlEnter = L"menu_send_msg_send_ctrl_enter";

// Looks the key up under the "frame_chat" group, so callers pass the bare key and get the wording
// of the current language.
std::wstring text_of(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"frame_chat", key).str();
}

// Null as long as the global data or its settings manager is absent, so callers check the result
// before they lock or read it.
glb::icfg_mgr* settings() {
    auto* data = services().global_data;
    return data && data->cfg_mgr ? data->cfg_mgr.get() : nullptr;
}

// Text without leading digits gives 0, which other_names_of takes as "no such user"; "12ab" gives
// 12.
uint32_t id_number(const std::wstring& text) {
    return static_cast<uint32_t>(std::wcstoul(text.c_str(), nullptr, 10));
}

std::u16string utf16(const std::wstring& text) {
    return QString::fromStdWString(text).toStdU16String();
}

// The save dialog of the picture menu's "save as": overwrite prompt, a readable name and the
// picture's extension proposed; none when the user cancels.
std::optional<std::wstring> ask_picture_save_path(const save_as_offer& offer, QWidget* owner) {
    // The filter text doubles as its own label: an offer.filter of "*.png" becomes "*.png
    // (*.png)".
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::SaveFile;
    request.content = UiLib::FileDialogContent::Pictures;
    request.owner = owner;
    request.proposed_name = UiLib::ReadableFileName(offer.name);
    request.filter = offer.filter + L" (" + offer.filter + L")";
    request.default_suffix = offer.extension;
    const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}

// The user cache's two names and the enterprises' names of a user, for matching a typed filter.
std::vector<std::wstring> other_names_of(const std::wstring& user_id) {
    std::vector<std::wstring> names;
    auto* data = services().global_data;
    const uint32_t number = id_number(user_id);
    if (!data || number == 0) return names;
    // A null string object or null text turns into an empty name, so the list never receives a
    // null pointer.
    const auto text = [](kx::istr* s) { return s && s->c_str() ? std::wstring(s->c_str()) : std::wstring(); };
    glb::iuser_info* user = nullptr;
    // The user object is released below, which is why its names are first copied into strings of
    // their own.
    if (data->user_lst_mgr && data->user_lst_mgr->get_user_copy(number, &user, true) && user) {
        names.push_back(text(user->nickname));
        names.push_back(text(user->byname));
        user->release();
    } else {
        // Two empty entries stand in for the missing nickname and byname, so for a nonzero number
        // the enterprises' names begin at index 2 either way.
        names.resize(2);
    }
    kx::ivec_str* enterprise_names = nullptr;
    if (data->enterprise_mgr) data->enterprise_mgr->get_member_names(number, &enterprise_names);
    if (enterprise_names) {
        // The list is walked with its own cursor, so move_first has to come before the first read;
        // null entries are skipped.
        for (enterprise_names->move_first(); !enterprise_names->is_end(); enterprise_names->move_next())
            if (enterprise_names->get()) names.emplace_back(enterprise_names->get());
        enterprise_names->release();
    }
    return names;
}

}  // namespace

// The frame as the mention picker's callback.
class frame_mention_sink : public IAtUserCallback {
public:
    // Keeps a bare pointer back to the frame. The frame holds this sink in mention_sink_, so a
    // sink that owned the frame would keep both alive for ever.
    explicit frame_mention_sink(frame_chat* frame) : frame_(frame) {}
    void InsertAtUser(const std::wstring& user_id, const std::wstring& name) override {
        frame_->InsertAtUser(user_id, name);
    }

private:
    frame_chat* frame_;
};

// Registrations of the composer on the chat window's events and the plug-in's, undone with the
// frame.
struct composer_registrations {
    // Stays null when the frame had no chat window while attaching; the destructor then leaves the
    // two window events alone.
    UiLib::EventCenter* window_events = nullptr;
    UiLib::EventHandler send_key_changed;
    UiLib::EventHandler quote_message;
    UiLib::EventHandler view_mention;
    // Events are removed by the address of the handler, so these members must stay where they were
    // registered: the struct is held through a pointer and not copied. The destructor's body runs
    // before the members are destroyed, so the handlers still exist while they are taken off.
    ~composer_registrations() {
        get_event_center().RemoveEvent(events::EVT_VIEW_MENU_MENTION, &view_mention);
        if (!window_events) return;
        window_events->RemoveEvent(window_events::EVT_WND_SEND_KEY_CHANGED, &send_key_changed);
        window_events->RemoveEvent(window_events::EVT_WND_QUOTE_MESSAGE, &quote_message);
    }
};

// 0 means that Enter sends, 1 that Ctrl+Enter does; SetSendKey writes the same two values.
int32_t frame_chat::GetSendKey() {
    return user_setting(&glb::icfg_mgr::send_msg_accelerator, 0);
}

// Connects the input box to the frame: clipboard and drop hooks, the mention sink, the key handler
// and the event registrations. Nearly all the lambdas capture the bare frame pointer, so none of
// them may run after the frame is gone. Without an input box nothing is connected.
void frame_chat::AttachComposer() {
    if (!input_) return;
    CRichEditOleCallback::hooks hooks;
    hooks.insert_image = [this](const std::wstring& path, int id) {
        // InsertImage answers with a number; anything but 0 counts as inserted.
        return input_->InsertImage(path, id) != 0;
    };
    hooks.insert_mention = [this](const std::wstring& user_id, const std::wstring& name) {
        // Mentions arriving through the clipboard callback take the same road as picked ones, so
        // their name is looked up in the group as well.
        insert_mention_object(user_id, name);
    };
    hooks.face_text = [](int id) { return face_manager::display_text(id); };
    hooks.drop_files = [this](const std::vector<std::wstring>& files) {
        if (window_chat_main* window = GetChatWindow()) window->drop_files({files.begin(), files.end()});
    };
    hooks.choose_save_path = [this](const save_as_offer& offer) -> std::optional<std::wstring> {
        // The window is fetched when the dialog opens and not when the hook is made; without one
        // the dialog has no owner.
        window_chat_main* window = GetChatWindow();
        std::optional<std::wstring> chosen =
            ask_picture_save_path(offer, window ? window->GetWidget() : nullptr);
        // The conversation (and its input box) may have been removed while the dialog was up.
        if (!IsOpen()) return std::nullopt;
        return chosen;
    };
    hooks.open_picture = [](const std::wstring& path) {
        // A picture of the input box belongs to no message yet: no list, conversation or time.
        if (auto viewer = ask_module<picview::picview_interface>(kx::module_ids::picview))
            viewer->open_chat_image(path.c_str(), {}, L"", L"", 0, 0, 0, 0, 0);
    };
    hooks.pictures_dropped = [this](int) { ShowComposerTip(L"composer_pictures_dropped"); };
    hooks.picture_refused = [this] { ShowComposerTip(L"composer_picture_unreadable"); };
    // One object serves both callback roles. The input box is handed bare pointers, and
    // composer_callback_ is what keeps the object alive behind them.
    composer_callback_ = std::make_shared<CRichEditOleCallback>(input_, std::move(hooks));
    input_->SetOleCallback(composer_callback_.get());
    input_->SetRichEditCallback(composer_callback_.get());
    mention_sink_ = std::make_shared<frame_mention_sink>(this);
    input_->OnEvent += [this](void* param) { return OnInputKeyDown(param); };
    // Applied at once, so the box treats Enter as the stored setting says from the first key press
    // on.
    ApplySendKey(GetSendKey());
    auto registrations = std::make_shared<composer_registrations>();
    registrations->view_mention = [this](UiLib::EventArgs& args) { OnViewMenuMention(args); };
    get_event_center().RegisterEvent(events::EVT_VIEW_MENU_MENTION, &registrations->view_mention);
    if (window_chat_main* window = GetChatWindow()) {
        registrations->window_events = &window->window_event_center();
        registrations->send_key_changed = [this](UiLib::EventArgs& args) {
            // Any nonzero value counts as 1. The key is only applied here and not saved, because
            // the frame whose menu was clicked has stored it already.
            ApplySendKey(args.wParam == 0 ? 0 : 1);
        };
        registrations->quote_message = [this](UiLib::EventArgs& args) { OnQuoteRequest(args); };
        registrations->window_events->RegisterEvent(window_events::EVT_WND_SEND_KEY_CHANGED,
                                                    &registrations->send_key_changed);
        registrations->window_events->RegisterEvent(window_events::EVT_WND_QUOTE_MESSAGE,
                                                    &registrations->quote_message);
    }
    // The member keeps the handlers at their registered addresses; letting go of it runs the
    // destructor that unregisters them.
    composer_registrations_ = registrations;
}

void frame_chat::ShowComposerTip(const wchar_t* key) {
    // A frame without a status tip drops the hint silently.
    if (CChatMessageTipUI* tip = GetStatusTip()) tip->ShowText(text_of(key), 10);
}

void frame_chat::OnMaxText(UiLib::TNotifyUI& msg) {
    // The notification may come from another control, so the sender is compared with the input box
    // first.
    if (msg.pSender == input_) ShowComposerTip(L"composer_text_cut");
}

// Changes the behaviour of the box alone; storing the choice is left to SetSendKey.
void frame_chat::ApplySendKey(int32_t send_key) {
    if (!input_) return;
    // Enter sends: Enter inserts no line break, Ctrl+Enter does; and the other way round.
    input_->SetWantReturn(send_key != 0);
    input_->SetWantCtrlReturn(send_key == 0);
}

// The box follows the new key even when there is no settings manager; the choice is then just not
// stored.
void frame_chat::SetSendKey(bool enter_sends) {
    const int32_t key = enter_sends ? 0 : 1;
    ApplySendKey(key);
    glb::icfg_mgr* manager = settings();
    if (!manager) return;
    bool changed = false;
    {
        manager->lock();
        kx::interface_lock guard(manager);
        // The comparison and the write happen under one lock, so "changed" refers to exactly the
        // value being replaced.
        changed = manager->send_msg_accelerator != key;
        manager->send_msg_accelerator = key;
    }
    // Runs after the guard's scope has ended, and only for a real change: picking the key already
    // in use writes nothing.
    if (changed) manager->save_all();
}

// Returns true to let a key go on to the box and false when it has been dealt with here. Only a
// Return key press is looked at; the state of Shift and Ctrl together with the stored send key
// decides what it does.
bool frame_chat::OnInputKeyDown(void* param) {
    auto* event = static_cast<UiLib::TEventUI*>(param);
    if (event->Type != UiLib::UIEVENT_KEYDOWN || event->chKey != UiLib::VK_RETURN) return true;
    const bool shift = (event->wKeyState & UiLib::MK_SHIFT) != 0;
    const bool ctrl = (event->wKeyState & UiLib::MK_CONTROL) != 0;
    switch (enter_key_action(shift, ctrl, GetSendKey())) {
        case enter_action::line_feed:
            // The line feed is inserted by hand because the key itself is swallowed; a selection
            // is replaced by it.
            input_->ReplaceSel(u"\n", true);
            return false;
        case enter_action::send:
            // The key is swallowed whether or not the message went out, so a refused send does not
            // add a line break to the text.
            DoSendMessage();
            return false;
        case enter_action::pass:
            return true;
    }
    return true;
}

void frame_chat::ShowSendMenu() {
    if (!btn_send_menu_) return;
    // The button's position is relative to the paint window while the popup wants screen
    // coordinates, hence the conversion. The menu opens at the button's lower left corner.
    UiLib::RECT pos = btn_send_menu_->GetPos();
    UiLib::POINT at{pos.left, pos.bottom};
    UiLib::ClientToScreen(IVirtualWindow::GetPaintManager()->GetPaintWindow(), &at);
    menu_keeper_.Popup(kSendMenu, at, 1, IVirtualWindow::GetPaintManager()->GetPaintWindow());
}

// Ticks the entry that matches the stored key; other menu entries are left as they are.
void frame_chat::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    const std::wstring name = element->GetName().str();
    if (name != kMenuEnter && name != kMenuCtrlEnter) return;
    const int32_t key = GetSendKey();
    element->SetChecked(name == kMenuEnter ? key == 0 : key == 1);
    if (window_chat_main* window = GetChatWindow()) {
        const auto remembered = window->menu_check_states.find(name);
        // A state remembered by OnMenuItemCheckedChange wins over the one worked out from the
        // setting.
        if (remembered != window->menu_check_states.end()) element->SetChecked(remembered->second);
    }
}

void frame_chat::OnMenuItemClick(UiLib::LPCTSTR name) {
    // A null name becomes empty text, which matches neither entry.
    const std::wstring item = name ? name : L"";
    if (item != kMenuEnter && item != kMenuCtrlEnter) return;
    const bool enter = item == kMenuEnter;
    // Stores the key first and then announces it on the window's event centre, so frames
    // registered there switch their boxes too. This frame may hear its own event, which merely
    // applies the same key again.
    SetSendKey(enter);
    if (window_chat_main* window = GetChatWindow())
        window->SendEvent(window_events::EVT_WND_SEND_KEY_CHANGED, enter ? 0 : 1, 0, nullptr);
}

void frame_chat::OnMenuItemCheckedChange(UiLib::LPCTSTR name, bool checked) {
    // The states live in the window and not in the frame, so the frames of one window share them.
    if (window_chat_main* window = GetChatWindow()) window->menu_check_states[name ? name : L""] = checked;
}

// Puts the hint right above the send menu button, its right edge 3 beyond the button's. With the
// button's right at 100 and top at 500 and a hint of 80 by 20, the rectangle runs from 23 to 103
// across and from 480 to 500 down.
void frame_chat::PlaceEmptyTip() {
    if (!lbl_empty_tips_ || !btn_send_menu_) return;
    const UiLib::SIZE size = lbl_empty_tips_->EstimateSize(UiLib::SIZE{0, 0});
    const UiLib::RECT menu = btn_send_menu_->GetPos();
    const int right = menu.right + 3;
    // A floating control is left out of the layout, which would otherwise set its position anew.
    lbl_empty_tips_->SetFloat(true);
    lbl_empty_tips_->SetPos(UiLib::RECT{right - size.cx, menu.top - size.cy, right, menu.top});
}

// Checks, builds, shows and then sends the content of the box. True means that the message was
// handed to the asynchronous send, not that it has arrived. A refusal leaves the text in the box,
// except for a blank one, which is cleared.
bool frame_chat::DoSendMessage() {
    if (!input_) return false;
    if (chat_type_ == qel::e_tribe_chat && is_member_talk_forbidden(GetSessionId(), get_my_id()))
        return false;
    // The verdict is taken once here but acted on in two places: blank at once, the other refusals
    // only after the online check.
    const send_verdict verdict = check_before_send(input_);
    // Blank input comes before the online check, so an offline user with an empty box gets the
    // blank hint and not the offline one.
    if (verdict == send_verdict::blank) {
        if (lbl_empty_tips_) {
            PlaceEmptyTip();
            // The hint is placed before it is shown, because its width depends on its text and the
            // button may have moved since the last time.
            lbl_empty_tips_->SetVisible(true);
            IVirtualWindow::GetPaintManager()->SetTimer(lbl_empty_tips_, kEmptyTipTimer, kEmptyTipMs);
        }
        input_->SetText(L"");
        FocusInput();
        return false;
    }
    if (!is_self_online()) {
        ShowComposerTip(L"me_offline_not_send_msg");
        return false;
    }
    // A mention tip moved the view to older messages: the new one is shown among the latest.
    if (bubble_ && !bubble_->newest_reached()) load_cached_messages(false);
    switch (verdict) {
        case send_verdict::too_many_pictures:
            InsertTips(text_of(L"pic_too_many"), 3);
            return false;
        case send_verdict::too_long:
            InsertTips(text_of(L"max_message_len"), 3);
            return false;
        case send_verdict::picture_pending:
            // The placeholder is not the picture: the message waits until the download replaced it.
            ShowComposerTip(L"composer_picture_pending");
            return false;
        default:
            break;
    }
    UiLib::COptionUI* receipt = receipt_option();
    // Read once and used twice: it chooses the packet type here and resets the option at the end.
    // In groups receipt is null and this is false.
    const bool asks_receipt = receipt && receipt->IsSelected();
    std::shared_ptr<packet_message> packet;
    if (asks_receipt)
        packet = std::make_shared<packet_sign>();
    else
        packet = std::make_shared<packet_message>(packet_type_message);
    // The length is read first and bounds both the text range and the builder, so they cover the
    // same span from 0 to the end.
    const long length = input_->GetTextLength();
    build_message_elements(input_, input_->GetIRichEditOle(), input_->GetTextRange(0, length), length,
                           packet);
    // The session fields have to be filled before the record is made from the packet. 2 marks a
    // group, 1 every other conversation.
    packet->IsRecv = false;
    packet->SessionId = GetSessionId();
    packet->SessionType = chat_type_ == qel::e_tribe_chat ? 2 : 1;
    // Made while the box still holds the text, so a failure here loses nothing the user typed.
    const auto record = session_pack_manager::create_message_item(packet);
    if (!record) {
        QEL_LOG_ERROR(L"frame_chat::DoSendMessage() messageItem is null!");
        return false;
    }
    // The bubble and the sent packet carry the record's id, so all three refer to one message; it
    // must be set before insertMessage.
    packet->MsgId = record->msgId;
    insertMessage(true, true, packet);
    // Safe for the content only at this point, since the packet now carries the elements that were
    // read from the box.
    input_->SetText(L"");
    FocusInput();
    if (window_chat_main* window = GetChatWindow()) window->move_to_top(this);
    session_pack_manager::send_message_async(chat_type_, packet, record);
    // A receipt is asked for one message at a time, so the option falls back after the send.
    if (asks_receipt) receipt->Selected(false);
    return true;
}

// Null outside single chats and also when the middle toolbar is of another class, so callers must
// check it.
UiLib::COptionUI* frame_chat::receipt_option() const {
    auto* toolbar = dynamic_cast<panel_single_toolbar_mid*>(mid_toolbar_.get());
    return chat_type_ == qel::e_single_chat && toolbar ? toolbar->receipt_option() : nullptr;
}

void frame_chat::OnComposerSelectChanged(UiLib::TNotifyUI& msg) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    if (!option || option->GetName().str() != L"optFace") return;
    // A click the debounce turns down is undone on the button as well, or it would look pressed
    // with no panel open.
    if (!face_option_debounce::process().allow()) {
        option->Selected(false);
        return;
    }
    // Releasing the button needs no work; only the pressed state opens the panel.
    if (!option->IsSelected()) return;
    dlg_face::show(option, input_,
                   [option](FaceEvent event, UiLib::CRichEditUI* target, int id, const std::wstring& path) {
                       if (event == FaceEvent::closed) {
                           option->Selected(false);
                       } else if (event == FaceEvent::chosen && target) {
                           // The target arrives as the base class; a CChatEditUI is cast back so
                           // that its own InsertImage is called.
                           if (auto* chat_edit = dynamic_cast<CChatEditUI*>(target))
                               chat_edit->InsertImage(path, id);
                           else
                               target->InsertImage(path, id);
                           target->SetFocus();
                       }
                   });
}

// Gathers anew, on each call, whatever the candidate list is matched against: members with their
// group and personal names, the recently mentioned ids, and the lookups for other names and
// pinyin. It walks the whole group, and typing behind an "@" calls it for each change.
mention_sources frame_chat::GetMentionSources() {
    mention_sources sources;
    const std::wstring tribe_id = GetSessionId();
    for (const std::wstring& id : get_tribe_member_ids(tribe_id)) {
        std::wstring name;
        get_tribe_member_name(tribe_id, id, name);
        sources.members.push_back({id, name, get_person_name(id)});
    }
    if (data::iat_record_op* records = services().mention_records) {
        kx::ivec_str* recent = nullptr;
        const bool read = records->get_by_clan_id_order_timestamp(tribe_id.c_str(), &recent);
        // A list handed out by a failed read is released too.
        kx::iface_holder<kx::ivec_str> held(recent);
        if (read && recent) {
            for (recent->move_first(); !recent->is_end(); recent->move_next())
                sources.recent.push_back(recent->get() ? recent->get() : L"");
        }
    }
    // Handed over as a function and not as data, so the user cache is asked only when a match
    // needs those names.
    sources.other_names = other_names_of;
    if (local_search_) {
        sources.pinyin = [search = local_search_](const std::wstring& text, std::wstring& full,
                                                  std::wstring& initials) {
            wchar_t full_buffer[200] = {};
            wchar_t initials_buffer[200] = {};
            search->to_pinyin(text.substr(0, 63).c_str(), full_buffer, initials_buffer);
            full = full_buffer;
            initials = initials_buffer;
            // Either the full spelling or the initials is enough to count as a result.
            return !full.empty() || !initials.empty();
        };
    }
    return sources;
}

// Reopens the mention list for the text between the last "@" and the caret. It stands still while
// input_scan_ is false, that is while InsertAtUser or QuoteMessage edit the box themselves.
void frame_chat::OnComposerTextChanged() {
    if (!input_scan_ || chat_type_ != qel::e_tribe_chat || !input_) return;
    // The old list is closed before any of the checks, so it also goes away when the "@" has just
    // been deleted.
    get_event_center().SendEvent(events::EVT_AT_USER_LIST_CLOSE, 0, 0, nullptr);
    long start = 0, end = 0;
    input_->GetSel(start, end);
    // With the caret at the very start there is nothing in front of it that could hold an "@".
    if (start <= 0) return;
    const std::u16string text = input_->GetTextRange(0, start);
    // The search runs backwards, so the nearest "@" counts. With "hi @li" and the caret at 6, the
    // "@" is at 3 and the filter is "li".
    const size_t at = text.rfind(u'@');
    if (at == std::u16string::npos) return;
    const std::wstring filter = QString::fromStdU16String(text.substr(at + 1)).toStdWString();
    UiLib::RECT caret{};
    if (!input_->GetCaretScreenRect(caret)) return;
    const auto candidates = mention_candidates(GetMentionSources(), filter);
    at_user_ctrl::show(IVirtualWindow::GetPaintManager()->GetPaintWindow(), candidates, mention_sink_.get(),
                       caret.left, caret.bottom);
}

// Opens the same list at a given point, without a typed filter; the empty text stands for no
// narrowing.
void frame_chat::OpenMentionPicker(UiLib::POINT at) {
    if (chat_type_ != qel::e_tribe_chat || !input_) return;
    get_event_center().SendEvent(events::EVT_AT_USER_LIST_CLOSE, 0, 0, nullptr);
    at_user_ctrl::show(IVirtualWindow::GetPaintManager()->GetPaintWindow(),
                       mention_candidates(GetMentionSources(), L""), mention_sink_.get(), at.x, at.y);
}

void frame_chat::host_open_mention_picker(UiLib::POINT at) {
    OpenMentionPicker(at);
}

void frame_chat::host_insert_mention(const std::wstring& user_id, const std::wstring& name) {
    InsertAtUser(user_id, name);
}

void frame_chat::OnViewMenuMention(UiLib::EventArgs& args) {
    const auto* session = reinterpret_cast<const wchar_t*>(args.lParam);
    const auto* member = static_cast<const std::pair<std::wstring, std::wstring>*>(args.spParam1.get());
    // This event goes through the plug-in's own centre and so reaches the frame whichever
    // conversation it is meant for. Chat type and session id must both match. The pair behind
    // spParam1 is cast unchecked, so a sender has to supply id and name in just this form.
    if (static_cast<int32_t>(args.wParam) != chat_type_ || !session || !member || GetSessionId() != session)
        return;
    InsertAtUser(member->first, member->second);
}

// Finds the name to show for a mention, in groups only. The id "-1" stands for all members and
// gets a fixed text. On false, out.first may be filled already, so only the result tells whether
// the name can be used.
bool frame_chat::GetMemberName(const std::wstring& user_id, std::pair<std::wstring, std::wstring>& out) {
    if (user_id.empty() || chat_type_ != qel::e_tribe_chat) return false;
    out.first = user_id;
    if (user_id == L"-1") {
        out.second = text_of(L"total_member");
        return true;
    }
    return get_tribe_member_name(GetSessionId(), user_id, out.second);
}

// Prefers the name known in the group to the one passed in. If there is none, plain text goes in
// instead: the name "Li" becomes "@Li " with a space behind it. The input box must exist, since it
// is not checked here.
void frame_chat::insert_mention_object(const std::wstring& user_id, const std::wstring& name) {
    std::pair<std::wstring, std::wstring> member;
    if (!GetMemberName(user_id, member)) {
        input_->ReplaceSel(utf16(L"@" + name + L" "));
        return;
    }
    input_->InsertObject(std::make_shared<COleObjectAt>(input_, user_id, member.second,
                                                        mention_style::for_member(user_id == get_my_id())));
}

// Puts a mention in place of the "@" and the letters typed to find it, then notes the member as
// recently mentioned.
void frame_chat::InsertAtUser(const std::wstring& user_id, const std::wstring& name) {
    if (!input_) return;
    if (chat_type_ == qel::e_tribe_chat && is_member_talk_forbidden(GetSessionId(), get_my_id())) return;
    long start = 0, end = 0;
    input_->GetSel(start, end);
    const std::u16string before = input_->GetTextRange(0, start);
    const size_t at = before.rfind(u'@');
    // Off while the box is edited from here, or each change would open the list again; it must be
    // switched back on after the insertion.
    input_scan_ = false;
    if (at != std::u16string::npos) {
        const std::wstring typed = QString::fromStdU16String(before.substr(at + 1)).toStdWString();
        // The typed part goes only if it matches the chosen name, so an unrelated "@" further up
        // in the text stays. For "-1" no match is asked for.
        if (user_id == L"-1" || mention_text_matches(name, typed, GetMentionSources())) {
            // Selects from the "@" to the caret and deletes it: in "hi @li" that is 3 to 6, which
            // leaves "hi " for the object to follow.
            input_->SetSel(static_cast<long>(at), start);
            input_->ReplaceSel(u"");
        }
    }
    insert_mention_object(user_id, name);
    input_scan_ = true;
    // The time written here feeds the recent ids GetMentionSources reads. "-1" is not a member and
    // is not recorded.
    if (user_id != L"-1" && services().mention_records)
        services().mention_records->update_by_id(GetSessionId().c_str(), user_id.c_str(),
                                                 static_cast<int64_t>(get_server_time()));
    FocusInput();
}

}  // namespace qel::talkpane
