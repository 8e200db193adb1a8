#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>
#include <vector>

namespace qel::popkit {

class dlg_info_base;

// The events of one information card window, on its own event centre.
enum card_event : UiLib::UINT {
    // The user record was (re)read: the header and the person pages refresh.
    card_user_refresh = 0,
    card_unused = 1,
    // The group record was (re)read: the header and the group pages refresh.
    card_group_refresh = 2,
    // The group information edit page: leave the edit view as a close would.
    card_leave_edit = 3,
    // May the card close? lParam points to a counter each refusing edit page raises.
    card_may_close = 4,
    // A member's role changed (wparam the user id).
    card_role_changed = 5,
    // Members were removed.
    card_members_removed = 6,
};

// What a card and each of its pages do with the card events 0, 1 and 2; registered on the card's
// centre (and removed) by `listen`.
class event_base {
public:
    virtual ~event_base();
    virtual void on_event0(UiLib::EventArgs&) {}
    virtual void on_event1(UiLib::EventArgs&) {}
    virtual void on_event2(UiLib::EventArgs&) {}

protected:
    void listen(UiLib::EventCenter& centre);
    // Removes the handlers; a listener whose centre dies before its own base part calls this.
    void stop_listening();

private:
    UiLib::EventCenter* centre_ = nullptr;
    UiLib::EventHandler handlers_[3];
};

// A page of a card, made by the card for one of its containers (see make_card_page).
class card_page : public UiLib::IVirtualWindow, public event_base {
public:
    explicit card_page(dlg_info_base& card) : card_(card) {}
    dlg_info_base& card() const { return card_; }

protected:
    dlg_info_base& card_;
};

// The base of the user card and the group card: a window whose pages sit in named containers,
// an event centre of its own for the card events, the veto of the close button, and the window
// icon from the subject's face.
class dlg_info_base : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase, public event_base {
public:
    dlg_info_base();
    ~dlg_info_base() override;

    virtual bool show_info(const wchar_t* id) = 0;
    virtual int is_group_card() const = 0;
    virtual void select_page(int index) = 0;
    // The signed-in user's id.
    int32_t get_my_user_id() const;

    UiLib::EventCenter& card_events() { return events_; }
    // Card event 4: false when a page refused to be left.
    bool may_close();
    // The window icon from a face file (32 x 32); an unreadable file leaves the icon.
    void set_icon_from(const std::wstring& path);
    // The containers the card filled (or would fill once their pages exist), in order.
    const std::vector<std::wstring>& page_slots() const { return slots_; }
    // The page in `container`, null while it has none.
    card_page* page_in(const std::wstring& container) const;

    // Runs on the UI thread after the click that asks for it has been handled.
    void post_command(std::function<void()> command);

protected:
    // Makes the page of `container` (when built) and adds it; the slot is recorded either way.
    void add_page(const wchar_t* container, std::shared_ptr<card_page>& page);
    void OnFinalMessage(UiLib::HWND hwnd) override;
    // Esc closes the card as its close button does.
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    // "btnSysClose": closes unless a page refused (card event 4); true for that button.
    bool close_button(UiLib::TNotifyUI& msg);
    void set_title(const std::wstring& title);
    // The body tab `tab` shows the page of the option `option` among `options` (the skin's
    // options carry no tab of their own).
    void show_body_of(const wchar_t* tab, const UiLib::CDuiString& option, std::initializer_list<const wchar_t*> options);
    // An option is shown only when its page exists.
    void show_option(const wchar_t* name, bool shown);

private:
    UiLib::EventCenter events_;
    std::vector<std::wstring> slots_;
    std::vector<std::pair<std::wstring, card_page*>> pages_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// The page a card puts into `container`; null while that page is not built.
std::shared_ptr<card_page> make_card_page(const wchar_t* container, dlg_info_base& card);

}  // namespace qel::popkit
