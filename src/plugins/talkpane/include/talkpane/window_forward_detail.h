#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "talkpane/packets.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace UiLib::RichUI {
class CBubbleChatCtl;
}  // namespace UiLib::RichUI

namespace qel::talkpane {

using history_view = UiLib::RichUI::CBubbleChatCtl;

// The read-only window of a forwarded-message bundle: its messages in a view of their own under
// a title naming the source conversation and its period. One window per bundle; it deletes
// itself when closed.
class window_forward_detail : public UiLib::WindowImplBase {
public:
    // An empty bundle id opens nothing (null). An open bundle's window comes to the front.
    static window_forward_detail* open(const std::wstring& bundle_id, std::vector<packet_ptr> messages,
                                       const std::wstring& party_a, const std::wstring& party_b,
                                       const std::wstring& start_date, const std::wstring& end_date,
                                       int32_t chat_type);
    // The window of a bundle while one exists (tests).
    static window_forward_detail* find(const std::wstring& bundle_id);

    ~window_forward_detail() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_forward_detail"; }
    void InitWindow() override;
    // Creates the window the first time; restores and raises it every time.
    void show();
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

    const std::wstring& title() const { return title_; }
    history_view* view() const { return view_; }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"talkpane\\window_forward_detail.xml"; }

private:
    window_forward_detail(std::wstring bundle_id, std::vector<packet_ptr> messages, std::wstring party_a,
                          std::wstring party_b, std::wstring start_date, std::wstring end_date,
                          int32_t chat_type);
    std::wstring build_title() const;
    void show_title(const std::wstring& title);
    void on_name_changed(uint32_t user_id);
    void set_icon();

    history_view* view_ = nullptr;
    std::vector<packet_ptr> messages_;
    UiLib::CControlUI* title_label_ = nullptr;
    int32_t chat_type_;
    std::wstring party_a_;
    std::wstring title_;
    std::wstring party_b_;
    std::wstring start_date_;
    std::wstring end_date_;
    std::wstring bundle_id_;
    UiLib::EventHandler on_contact_info_;
    UiLib::EventHandler on_user_info_;
    UiLib::EventHandler on_own_info_;
};

}  // namespace qel::talkpane
