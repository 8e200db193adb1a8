#include "dlg_record_panel.h"

#include "callpad_plugin.h"
#include "number_helpers.h"
#include "uilib/dialog_builder.h"
#include "uilib/paint_manager.h"
#include "uilib/slider.h"
#include "uilib/tab_layout.h"

namespace qel::callpad {

void record_list_item::DoInit() {
    static UiLib::CDialogBuilder builder;
    static bool built = false;
    UiLib::CControlUI* content = built ? builder.Create(nullptr, GetManager(), this)
                                       : builder.Create(L"callpad/record_list_item.xml", nullptr, GetManager(), this);
    built = built || content;
    SetFixedHeight(71);
}

void record_list_item::show_playing(bool playing) {
    if (auto* pause = FindControl(L"btn_pause")) pause->SetVisible(playing);
    if (auto* play = FindControl(L"btn_play")) play->SetVisible(!playing);
}

const UiLib::CNotifyPump::MessageMap* dlg_record_panel::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &dlg_record_panel::on_click)}};
    return &map;
}

void dlg_record_panel::DoInitVirtualWnd() {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    if (!manager) return;
    auto* list = dynamic_cast<UiLib::CListUI*>(manager->FindControl(L"list_record"));
    if (!list) return;
    list->GetListInfo()->dwHotBkColor = 0xFFE3ECF2;
    list->GetListInfo()->dwSelectedBkColor = 0xFFCBE3F2;
    const auto language = [this](const wchar_t* group, const wchar_t* key) { return plugin_.language(group, key); };
    for (int i = 0; i < sample_rows; ++i) {
        auto* row = new record_list_item;
        if (!list->Add(row)) {
            delete row;
            continue;
        }
        UiLib::CDuiString title;
        title.Format(plugin_.language(L"callpad", L"record_index").c_str(), i + 1);
        const auto set = [row](const wchar_t* name, const std::wstring& text) {
            if (auto* c = row->FindControl(name)) c->SetText(text.c_str());
        };
        set(L"lbl_name", title.GetData());
        set(L"lbl_datetime", format_call_time(now_seconds(), 0, language));
        set(L"lbl_step", format_duration(0, false));
        set(L"lbl_duration", format_duration(600 * i, false));
        row->show_playing(false);
        if (i % 4 == 0) {
            set(L"lbl_step", L"00:30");
            row->show_playing(true);
            if (auto* progress = dynamic_cast<UiLib::CProgressUI*>(row->FindControl(L"progress_play")))
                progress->SetValue(20);
        }
    }
    if (auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(manager->FindControl(L"tab_container"))) tab->SelectItem(1);
}

void dlg_record_panel::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name != L"btn_play" && name != L"btn_pause") return;
    for (UiLib::CControlUI* up = msg.pSender; up; up = up->GetParent())
        if (auto* row = dynamic_cast<record_list_item*>(up)) return row->show_playing(name == L"btn_play");
}

}  // namespace qel::callpad
