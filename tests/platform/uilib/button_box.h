#pragma once

#include <uitest/ui_driver.h>

#include "skin_window.h"

// What a handler opens in front of the user: a 200 x 100 window that is one button. Run modal
// (a box), a click on the button closes it.
class ButtonBox : public SkinWindow {
public:
    ButtonBox() : SkinWindow(L"<Window size=\"200,100\"><Button name=\"ok\" bkcolor=\"#FFFFFFFF\"/></Window>") {}

    void Notify(UiLib::TNotifyUI& msg) override {
        SkinWindow::Notify(msg);
        if (modal_ && msg.sType == L"click") {
            Close(UiLib::IDOK);
        }
    }

    // The user's click on the button, delivered as the windowing system delivers it (an open
    // popup takes it); true when the button got it.
    bool click_button() {
        const int before = count(L"click", L"ok");
        uitest::system_click_at(*this, UiLib::POINT{100, 50});
        return count(L"click", L"ok") > before;
    }

    // Opens the box and runs it modal; the user clicks its button once from inside the loop,
    // the box being on the screen then. True when that first click closed it; a click that went
    // elsewhere leaves the box to be ended here.
    bool run_modal_and_click_once() {
        modal_ = true;
        Create(nullptr, L"box", 0, 0, 400, 300, 200, 100);
        bool reached = false;
        UiLib::Dispatcher::Post([this, &reached] {
            reached = click_button();
            if (!reached) {
                Close(UiLib::IDCANCEL);
            }
        });
        return ShowModal() == UiLib::IDOK && reached;
    }

    // Opens it as a window of its own, shown and active.
    void open_window() {
        Create(nullptr, L"window", 0, 0, 400, 300, 200, 100);
        ShowWindow(true, true);
    }

private:
    bool modal_ = false;
};
