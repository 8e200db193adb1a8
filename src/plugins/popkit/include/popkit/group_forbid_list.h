#pragma once

#include <memory>
#include <string>
#include <uilib/list.h>

#include "popkit/notify_hook.h"

namespace UiLib {
class CCheckBoxUI;
}  // namespace UiLib

namespace qel::popkit {

// The member list of a group's forbidden-to-talk and allowed-to-talk settings (skin class
// "GroupForbidList"): a header of three columns (select-all check box, name, id) over rows of
// CForbidMembersItem.
class CGroupForbidListUI : public UiLib::CListUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;

    UiLib::CCheckBoxUI* get_header_check() const { return header_check_; }
    // Rows whose check box is ticked and enabled.
    int count_checked() const;
    // The header check box was clicked: every enabled row follows its new state.
    void on_header_click(UiLib::TNotifyUI& msg);
    // Unticked when nothing enabled is ticked (or every row is disabled), ticked when every row
    // is ticked or disabled, partial otherwise. The page calls it whenever a row changes.
    void update_header_check();

private:
    UiLib::CCheckBoxUI* header_check_ = nullptr;
    notify_hook hooks_;
};

// One group member of the list, with a check box that a click on the row toggles.
class CForbidMembersItem : public UiLib::CListContainerElementUI {
public:
    CForbidMembersItem(std::wstring user_id, std::wstring name);
    ~CForbidMembersItem() override;

    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;

    bool is_checked() const;
    // Only while the row's check box is enabled.
    void set_checked(bool checked);
    // The row and its check box together.
    void set_enabled(bool enabled);
    bool is_check_enabled() const;
    const std::wstring& get_id() const { return user_id_; }
    const std::wstring& get_name() const { return name_; }

protected:
    void DrawItemBk(QPainter& painter) override;

private:
    void toggle();

    std::wstring user_id_;
    std::wstring name_;
    UiLib::CCheckBoxUI* check_ = nullptr;
    // The check box until the row places it in its first cell.
    std::unique_ptr<UiLib::CCheckBoxUI> unplaced_check_;
    notify_hook hooks_;
};

}  // namespace qel::popkit
