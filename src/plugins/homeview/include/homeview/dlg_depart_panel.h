#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/virtual_window.h>

namespace UiLib {
class CTabLayoutUI;
class COptionUI;
}  // namespace UiLib

namespace qel::homeview {

class dlg_chat_log;
class dlg_depart_abstract;
class dlg_file_log;

// Page type 2 (skin "homeview/depart_panel.xml"): a department's or an enterprise's summary with
// the chat-log and file-log tabs of its group session, which live as long as the page.
class dlg_depart_panel : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_depart_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_depart_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    void show_depart(uint32_t ent_id, const wchar_t* depart_id, bool hide_tabs);
    void show_ent(uint32_t ent_id, bool hide_tabs);
    void show_ent_update_tip(uint32_t ent_id);
    // The enterprise-web operation of the page container: nothing here.
    void show_ent_web(uint32_t, int32_t) {}

    dlg_depart_abstract* summary() const { return abstract_.get(); }

private:
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    // Hides or shows the history tabs; shown, they load the panel's group session.
    void apply_tabs(bool hide);

    UiLib::CTabLayoutUI* tabs_ = nullptr;
    UiLib::COptionUI* summary_option_ = nullptr;
    std::unique_ptr<dlg_depart_abstract> abstract_;
    std::unique_ptr<dlg_chat_log> chat_log_;
    std::unique_ptr<dlg_file_log> file_log_;
    // The group session of the history tabs: no operation sets it, and the directory always
    // hides the tabs.
    std::wstring session_id_;
};

}  // namespace qel::homeview
