#pragma once

#include "uilib/list.h"
#include "uilib/virtual_window.h"

namespace qel::callpad {

class callpad_plugin;

// One row of the record page, 71 high, built from the row markup parsed once for the process.
class record_list_item : public UiLib::CListContainerElementUI {
public:
    void DoInit() override;
    // Play (true) or pause look.
    void show_playing(bool playing);
};

// Page 2 of the page panel: six sample recording rows whose play and pause buttons only switch
// each other (there is no source of recordings).
class dlg_record_panel : public UiLib::IVirtualWindow {
public:
    static constexpr int sample_rows = 6;

    explicit dlg_record_panel(callpad_plugin& plugin) : plugin_(plugin) {}
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/record_panel.xml"; }
    void DoInitVirtualWnd() override;

private:
    void on_click(UiLib::TNotifyUI& msg);

    callpad_plugin& plugin_;
};

}  // namespace qel::callpad
