#pragma once

#include <string>
#include <uilib/event_center.h>
#include <uilib/window_impl_base.h>
#include <vector>

#include "talkpane/mention_candidates.h"

namespace UiLib {
class CButtonUI;
class CVerticalLayoutUI;
}  // namespace UiLib

namespace qel::talkpane {

// Told which member the user picked in the mention picker.
class IAtUserCallback {
public:
    virtual ~IAtUserCallback() = default;
    virtual void InsertAtUser(const std::wstring& user_id, const std::wstring& name) = 0;
};

// The mention picker ("talkpane/at_user_ctrl.xml"): one row per candidate and a last row for all
// members, at most 6 rows seen. Enter or a click picks the selected row, Up and Down move the
// selection (stopping at the ends), Escape or a click outside closes it without a pick; other
// keys and characters go on to the owner window, so typing continues in the input box. It
// deletes itself once closed.
class at_user_ctrl : public UiLib::PopupWindowBase {
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kVisibleRows = 6;

    // Shows the picker at the screen point (x, y); above it when it would leave the work area.
    static at_user_ctrl* show(UiLib::HWND owner, const std::vector<mention_candidate>& candidates,
                              IAtUserCallback* callback, int x, int y);

    ~at_user_ctrl() override;
    UiLib::LPCTSTR GetWindowClassName() const override { return L"at_user_ctrl"; }
    void InitWindow() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;

    int selected() const { return selected_; }
    const std::vector<mention_candidate>& candidates() const { return candidates_; }
    UiLib::CButtonUI* row(int index) const;
    // Selects row `index` (nothing for the selected row or one out of range).
    void select(int index);
    // Closes without a pick (the callback is cleared first).
    void dismiss();

protected:
    UiLib::CDuiString GetSkinFile() override { return L"talkpane/at_user_ctrl.xml"; }

private:
    at_user_ctrl(UiLib::HWND owner, std::vector<mention_candidate> candidates, IAtUserCallback* callback);
    void pick(int index);

    UiLib::HWND owner_;
    std::vector<mention_candidate> candidates_;
    IAtUserCallback* callback_;
    UiLib::CVerticalLayoutUI* list_ = nullptr;
    std::vector<UiLib::CButtonUI*> rows_;
    int selected_ = -1;
    int height_ = 0;
    // The plug-in's EVT_AT_USER_LIST_CLOSE (the input box's text or caret changed).
    UiLib::EventHandler on_close_;
};

}  // namespace qel::talkpane
