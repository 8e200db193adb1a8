/*
 * Gives panel tests a real window, laid out from an inline skin, whose answers the test controls.
 * A test constructs it with a chat type and session id, then calls open to create the window and
 * place the slots. Panel calls arrive through the panel_host overrides and pile up in public
 * vectors and counters, while queries are answered from the constructor's values or from public
 * fields. Nothing here resets the records, so counts add up over the object's life.
 */
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <uilib/uilib.h>
#include <vector>

#include "talkpane/panel_host.h"

// A window standing in for the conversation frame: one container per panel slot, and the
// frame's operations the panels call, recorded.
class panel_test_host : public UiLib::WindowImplBase,
                        public UiLib::VirtualWindowBase,
                        public qel::talkpane::panel_host {
public:
    // WindowImplBase must stay ahead of VirtualWindowBase in the base list: bases are built in
    // that order, and the address of m_PaintManager is handed on here.
    panel_test_host(int32_t chat_type, std::wstring session_id)
        : VirtualWindowBase(&m_PaintManager, this),
          chat_type_(chat_type),
          session_id_(std::move(session_id)) {}

    UiLib::LPCTSTR GetWindowClassName() const override { return L"panel_test_host"; }
    // In the 640 by 400 window the two 32-high rows leave 336 for the last one, where the empty
    // Control fills the 440 beside slot_right.
    UiLib::CDuiString GetSkinFile() override {
        return UiLib::CDuiString(
            L"<Window size=\"640,400\"><VerticalLayout>"
            L"<HorizontalLayout name=\"slot_top\" height=\"32\"/>"
            L"<HorizontalLayout name=\"slot_mid\" height=\"32\"/>"
            L"<HorizontalLayout><Control/><VerticalLayout name=\"slot_right\" width=\"200\"/></HorizontalLayout>"
            L"</VerticalLayout></Window>");
    }
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }

    // A failed Create ends only this function, because ASSERT_NE returns from where it stands; the
    // calling test carries on.
    void open() {
        ASSERT_NE(Create(nullptr, L"test", 0, 0), nullptr);
        m_PaintManager.UpdateLayout();
    }

    int32_t host_chat_type() const override { return chat_type_; }
    std::wstring host_session_id() const override { return session_id_; }
    UiLib::HWND host_window() const override { return GetHWND(); }
    void host_select_tab(int index) override { tabs.push_back(index); }
    // Tabs 0 to 6 index presets; any other value, negatives included, gives an empty string.
    std::wstring host_preset_url(int tab) const override {
        return tab >= 0 && tab < 7 ? presets[tab] : std::wstring();
    }
    // Text and duration share one entry, so "saved" for 3 seconds is recorded as "saved|3".
    void host_show_tip(const std::wstring& text, int seconds) override {
        tips.push_back(text + L"|" + std::to_wstring(seconds));
    }
    void host_refresh_session() override { ++session_refreshes; }
    void host_open_chat(const std::wstring& user_id) override { opened_chats.push_back(user_id); }
    void host_insert_mention(const std::wstring& user_id, const std::wstring& name) override {
        mentions.push_back(user_id + L"=" + name);
    }
    bool host_in_chat_window() const override { return in_chat_window; }
    void host_shake_window() override { ++shakes; }
    void host_open_mention_picker(UiLib::POINT) override { ++mention_pickers; }
    void host_option_changed(UiLib::TNotifyUI& msg) override {
        options.push_back(msg.pSender->GetName().GetData());
    }
    void host_show_packet(const std::shared_ptr<qel::talkpane::packet_base>& packet) override {
        shown_packets.push_back(packet);
    }
    void host_choose_files() override { ++file_dialogs; }
    bool host_open() const override { return frame_open; }

    std::vector<int> tabs;
    int file_dialogs = 0;
    std::wstring presets[7];
    std::vector<std::wstring> tips;
    int session_refreshes = 0;
    std::vector<std::wstring> opened_chats;
    std::vector<std::wstring> mentions;
    bool in_chat_window = true;
    // Cleared by a test to stand for a frame removed while a panel's box was up.
    bool frame_open = true;
    int shakes = 0;
    int mention_pickers = 0;
    std::vector<std::wstring> options;
    std::vector<std::shared_ptr<qel::talkpane::packet_base>> shown_packets;

private:
    int32_t chat_type_;
    std::wstring session_id_;
};
