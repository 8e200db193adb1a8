#pragma once

#include <memory>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

#include "interface/containers.h"
#include "popkit/picker_host.h"

namespace UiLib {
class CLabelUI;
}  // namespace UiLib

namespace qel::popkit {

class ChooseUserDlgBase;

// The modal window that carries a picker: OK asks the picker for the result map and closes with 1
// when it gave one (a refusal keeps the window open); Cancel closes with 2. While more are chosen
// than the maximum allows it shows the limit tip and disables OK.
class dlg_choose_wrapper : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase, public picker_host {
public:
    enum result : int { result_ok = 1, result_cancel = 2 };

    dlg_choose_wrapper();

    // The caller's result map (filled on OK) and the picker, both before the window is made.
    void set_result(kx::istr2str_map* result) { result_ = result; }
    void set_picker(std::shared_ptr<ChooseUserDlgBase> picker) { picker_ = std::move(picker); }
    // Makes the window over `parent`, centres it (in front when `to_front`) and runs it modally:
    // its close code.
    int run(UiLib::HWND parent, bool to_front = false);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_choose_wrapper"; }
    void InitWindow() override;
    const MessageMap* GetMessageMap() const override;
    void on_picker_event(int32_t id, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;

protected:
    UiLib::CDuiString GetSkinFile() override;

private:
    void OnClick(UiLib::TNotifyUI& msg);

    std::shared_ptr<ChooseUserDlgBase> picker_;
    kx::istr2str_map* result_ = nullptr;
    UiLib::CControlUI* ok_ = nullptr;
    UiLib::CLabelUI* max_tip_ = nullptr;
};

}  // namespace qel::popkit
