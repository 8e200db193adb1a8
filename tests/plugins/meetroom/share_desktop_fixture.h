/*
 * Runs one share-desktop dialog per test on the manager and events of the base fixture, and takes
 * it down before they go. Tests open it first, then use the returned reference with the lookup
 * helpers.
 */
#pragma once

// The share-desktop dialog over the conference window's fixture: opened with a given server and
// stream key, its controls and texts read by name.
#include "conf_window_fixture.h"
#include "dlg_share_desktop.h"

namespace conf_window_fixture {

class ShareDesktopTest : public ConfWindowTest {
protected:
    void TearDown() override {
        // Close does not clear Current at once, hence the wait. It has to finish before the base
        // TearDown, since the dialog was given pointers to the fixture's members.
        if (DlgShareDesktop* open = DlgShareDesktop::Current()) open->Close(0);
        EXPECT_TRUE(uitest::pump_until([] { return DlgShareDesktop::Current() == nullptr; }, 2000));
        ConfWindowTest::TearDown();
    }
    DlgShareDesktop& open_dialog(std::wstring server, std::wstring key) {
        conf_window_services services;
        services.manager = &manager_;
        services.events = &events_;
        services.share_server = [server] { return server; };
        services.share_stream_key = [key] { return key; };
        DlgShareDesktop* dialog = DlgShareDesktop::Show(services);
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    UiLib::CControlUI* control(DlgShareDesktop& dialog, const wchar_t* name) {
        return dialog.GetPaintManager().FindControl(name);
    }
    std::wstring tips(DlgShareDesktop& dialog) { return control(dialog, L"lbl_err_tips")->GetText().str(); }
    // A missing control counts as not shown, so a false answer does not prove that the name
    // exists.
    bool shows_in(DlgShareDesktop& dialog, const wchar_t* name) {
        UiLib::CControlUI* found = control(dialog, name);
        return found && found->IsVisible();
    }
};

}  // namespace conf_window_fixture
