#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <uilib/container.h>
#include <uilib/dialog_builder.h>
#include <uilib/event_center.h>
#include <vector>

#include "popkit/auth/auth_records.h"
#include "popkit/module_events.h"
#include "popkit/notify_hook.h"

namespace UiLib {
class CPaintManagerUI;
}  // namespace UiLib

namespace qel::popkit {

class auth_item_base;
class dlg_auth_msg_panel;

// The root control of a request row ("AuthItem"): the row's record and its row object.
class UIAuthItem : public UiLib::CHorizontalLayoutUI {
public:
    UIAuthItem(std::shared_ptr<auth_info_base> record, auth_item_base* row)
        : record_(std::move(record)), row_(row) {}
    const std::shared_ptr<auth_info_base>& record() const { return record_; }
    auth_item_base* row() const { return row_; }

private:
    std::shared_ptr<auth_info_base> record_;
    auth_item_base* row_;
};

// The part of a row holding its time and delete button ("HorizontalLayoutUIex"): under the
// pointer the time gives way to the delete button.
class horizontal_layout_ui_ex : public UiLib::CHorizontalLayoutUI {
public:
    UiLib::LPCTSTR GetClass() const override { return L"HorizontalLayoutUIex"; }
    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    // Its time, its filler and its button cover it all: the pointer on any of them is on it.
    bool HoverSpansChildren() override { return true; }

private:
    UiLib::CControlUI *time_ = nullptr, *remove_ = nullptr;
};

// A request row: built from its skin into the panel's list, filled from its record; clicks
// reach it through its own notification hooks. The panel owns it.
class auth_item_base : public UiLib::IDialogBuilderCallback {
public:
    auth_item_base(dlg_auth_msg_panel& panel, std::shared_ptr<auth_info_base> record);
    ~auth_item_base() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    // Builds the row and adds it to `list` at `index`; false when the skin has no "AuthItem" root.
    bool build(UiLib::CContainerUI& list, int index);
    UIAuthItem* item() const { return item_; }
    const std::shared_ptr<auth_info_base>& record() const { return record_; }
    UiLib::CControlUI* find(const wchar_t* name) const;

protected:
    virtual const wchar_t* skin() const = 0;
    virtual void init_controls() {}
    virtual void init_ui() = 0;
    virtual void agree_invite() = 0;
    virtual void reject_invite() = 0;
    virtual void ignore() = 0;
    void on_module_event(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run);
    void set_text(const wchar_t* name, const std::wstring& text, bool tooltip = false) const;
    // The result label and the result page of "tab_button".
    void show_result(const wchar_t* key) const;
    void show_buttons() const;
    void enable_buttons(bool enabled) const;
    void update_time() const;
    void toast(const std::wstring& text) const;
    // True (after the box) when the signed-in user is offline.
    bool refuse_offline() const;
    // Disables the buttons while a sent call waits for its answer; a refused call (request id
    // 0) brings none, so they stay usable.
    void wait_for_answer(uint32_t request) const { enable_buttons(request == 0); }

    // An answer's code range and what it settles the request as.
    struct settlement {
        int first, last;
        int32_t status;
        const wchar_t* result;
    };
    // Settles the pending request by `rules` (stored under `type_code`), or makes the buttons
    // usable again for a code outside them; a code other than 200 toasts the service's text.
    void settle(int code, const std::wstring& message, std::initializer_list<settlement> rules,
                const wchar_t* type_code);

    dlg_auth_msg_panel& panel_;
    std::shared_ptr<auth_info_base> record_;

private:
    void OnClick(UiLib::TNotifyUI& msg);

    UIAuthItem* item_ = nullptr;
    notify_hook hooks_;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

// A friend request row ("popkit\auth\buddy_auth_list.xml").
class buddy_auth_list : public auth_item_base {
public:
    using auth_item_base::auth_item_base;

protected:
    const wchar_t* skin() const override { return L"popkit\\auth\\buddy_auth_list.xml"; }
    void init_controls() override;
    void init_ui() override;
    void agree_invite() override;
    void reject_invite() override;
    void ignore() override;

private:
    void on_answer(UiLib::EventArgs& args, bool accepted);
};

// A group request row ("popkit\auth\tribe_auth_list.xml"): applications to my group,
// invitations into a group and the group's notices.
class tribe_auth_list : public auth_item_base {
public:
    using auth_item_base::auth_item_base;

protected:
    const wchar_t* skin() const override { return L"popkit\\auth\\tribe_auth_list.xml"; }
    void init_controls() override;
    void init_ui() override;
    void agree_invite() override;
    void reject_invite() override;
    void ignore() override;

private:
    auth_tribe_info& group() const { return static_cast<auth_tribe_info&>(*record_); }
    void on_answer(UiLib::EventArgs& args, int32_t pending, std::initializer_list<settlement> rules);
};

// An enterprise request row (the group row's skin): applications to my enterprise, invitations
// into one and the enterprise's notices.
class ent_auth_list : public auth_item_base {
public:
    using auth_item_base::auth_item_base;

protected:
    const wchar_t* skin() const override { return L"popkit\\auth\\tribe_auth_list.xml"; }
    void init_controls() override;
    void init_ui() override;
    void agree_invite() override;
    void reject_invite() override;
    void ignore() override;

private:
    auth_ent_info& ent() const { return static_cast<auth_ent_info&>(*record_); }
    void on_answer(UiLib::EventArgs& args, int32_t pending, std::initializer_list<settlement> rules);
};

// The row of a request record, by its kind; null for a kind without a row.
std::unique_ptr<auth_item_base> make_auth_row(dlg_auth_msg_panel& panel,
                                              const std::shared_ptr<auth_info_base>& record);

// A language text of the section "auth_msg".
std::wstring auth_text(const wchar_t* key);

}  // namespace qel::popkit
