#pragma once

#include <cstdint>
#include <string>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>

namespace UiLib {
class CComboUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::homeview {

// Page type 6 (skin "homeview/dlg_create_ent.xml"), made anew for every showing: the start step
// with "create" and "join", the form (full name, web site, industry) and the result step.
class dlg_create_ent : public UiLib::IVirtualWindow {
public:
    // The floating error label's timer.
    static constexpr UiLib::UINT error_timer = 20000;
    static constexpr UiLib::UINT error_shown_ms = 3000;

    dlg_create_ent();
    ~dlg_create_ent() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    void show_error(const std::wstring& text);
    uint32_t created_ent() const { return created_; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnTimer(UiLib::TNotifyUI& msg);
    void OnSetFocus(UiLib::TNotifyUI& msg);
    void OnKillFocus(UiLib::TNotifyUI& msg);
    void commit();
    void center_error();
    void add_industry(const std::wstring& name, int32_t id);
    void on_industries(UiLib::EventArgs& args);
    void on_created(UiLib::EventArgs& args);
    void on_create_failed(UiLib::EventArgs& args);
    UiLib::CControlUI* part(const wchar_t* name) const;
    // Marks a field and its icon: the error images and message, or the ok icon.
    void mark_field(const wchar_t* edit, const wchar_t* icon, const wchar_t* error_label, const wchar_t* error_key);
    // Mark the field with what is wrong with it, or as right; true when it may be used.
    bool check_name(const std::wstring& trimmed);
    bool check_site(const std::wstring& site);

    UiLib::CTabLayoutUI* steps_ = nullptr;
    UiLib::CComboUI* industries_ = nullptr;
    uint32_t created_ = 0;
    std::wstring name_;
    std::wstring website_;
    int32_t industry_ = 0;
    UiLib::EventHandler industries_handler_, created_handler_, failed_handler_;
};

// The rules of the form: a full name of 2 to 50 characters after trimming white space, and a
// web site that is empty or a lower-case host (or IPv4 address) with an optional scheme, port,
// path and query.
std::wstring trimmed_name(const std::wstring& text);
bool valid_ent_name(const std::wstring& trimmed);
bool valid_website(const std::wstring& text);

}  // namespace qel::homeview
