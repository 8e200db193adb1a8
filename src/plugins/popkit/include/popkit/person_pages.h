#pragma once

#include <functional>
#include <memory>
#include <string>

#include "popkit/dlg_info_base.h"
#include "popkit/module_events.h"

namespace UiLib {
class CButtonUI;
class CComboUI;
class COptionUI;
}  // namespace UiLib

namespace qel::popkit {

class dlg_info_single;
class frame_popup_date;

// A page of a card: at its start it listens to the card's events 0-2 and finds its controls.
class card_page_base : public card_page, public UiLib::IDialogBuilderCallback {
public:
    using card_page::card_page;
    void DoInitVirtualWnd() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR) override { return nullptr; }

protected:
    virtual void init_controls() = 0;
    UiLib::CControlUI* find(const wchar_t* name) const;
    void set_text(const wchar_t* name, const std::wstring& text) const;
    // A read-only field's value, or the grey "value_unset" words when it has none.
    void show_value(const wchar_t* name, const std::wstring& value) const;
    std::wstring text_of(const wchar_t* name) const;
    // A box over the card: an input refused (caption "msgbox_title"), or a failed save.
    void refuse_input(const wchar_t* key, const wchar_t* focus) const;
    // "msgbox_cancel_edit_info": true only when the user answers that the edit may go.
    bool confirm_leave() const;
    // Runs `step` after the current notification, while the page lives.
    void later(std::function<void()> step);

private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// An edit page of a card: unsaved edits are the enabled state of "btn_save"; the card's close
// (card event 4) and the page's own close ask before such edits go; "btn_save" and "btn_close"
// act after their click.
class card_edit_page : public card_page_base {
public:
    explicit card_edit_page(dlg_info_single& card);
    ~card_edit_page() override;
    bool can_leave_edit() const;
    virtual void DoSaveInfo() = 0;

protected:
    // Finds "btn_save" and takes part in the card's close; the page's own controls after it.
    void init_controls() override;
    virtual void init_edit_controls() = 0;
    // Save disabled and the read-only page shown.
    virtual void leave_edit() = 0;
    // "btn_save" and "btn_close"; true when the click was one of them.
    bool edit_click(UiLib::TNotifyUI& msg);
    void mark_changed() const;
    void mark_saved() const;

    dlg_info_single& owner_;
    UiLib::CControlUI* save_ = nullptr;

private:
    UiLib::EventHandler may_close_;
};

// The person's data on a user card and, on the own card, the edit and authentication commands.
class panel_single_person_readonly : public card_page_base {
public:
    explicit panel_single_person_readonly(dlg_info_single& card);
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_single_person_readonly.xml"; }
    const MessageMap* GetMessageMap() const override;
    void on_event0(UiLib::EventArgs& args) override;

private:
    void init_controls() override {}
    void OnClick(UiLib::TNotifyUI& msg);
    dlg_info_single& owner_;
};

// The own card's person edit page: nickname, signature, sex, birthday and home telephone, saved
// through the bridge's user facade. Unsaved edits are the enabled state of "btn_save".
class panel_single_person_modify : public card_edit_page {
public:
    using card_edit_page::card_edit_page;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_single_person_modify.xml"; }
    const MessageMap* GetMessageMap() const override;
    void on_event0(UiLib::EventArgs& args) override;
    void DoSaveInfo() override;

private:
    void init_edit_controls() override;
    void leave_edit() override;
    void OnClick(UiLib::TNotifyUI& msg);
    void OnChanged(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void on_saved(UiLib::EventArgs& args);
    void on_save_failed(UiLib::EventArgs& args);

    std::unique_ptr<module_subscription> saved_, failed_;
};

}  // namespace qel::popkit
