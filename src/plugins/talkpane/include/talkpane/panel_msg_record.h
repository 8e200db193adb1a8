#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uilib/virtual_window.h"

namespace UiLib {
class CControlUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::kx {
class interface_base;
}  // namespace qel::kx

namespace qel::talkpane {

class panel_msg_record_local;
class panel_msg_record_remote;

// The message history panel: placed into a container of another window, it holds the local
// history tab and, from its first showing, the server history tab. UI thread.
class panel_msg_record : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    // The paint manager and window of the window it will be shown in.
    panel_msg_record(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~panel_msg_record() override;

    UiLib::CDuiString GetSkinFile() override { return L"talkpane\\panel_msg_record.xml"; }
    // Makes the local tab.
    void DoInitVirtualWnd() override;

    // Takes the session and adds the panel to `host` into its container of that name.
    virtual bool create_record_panel(const std::wstring& container_name, UiLib::VirtualWindowBase* host,
                                     int32_t chat_type, const std::wstring& session_id);
    // The same into a container control (through its name, which the toolkit places by); the
    // session's record must be found.
    virtual bool create_record_panel_in(UiLib::CControlUI* container, UiLib::VirtualWindowBase* host,
                                        int32_t chat_type, const std::wstring& session_id);
    // Switches both tabs to another session; false (nothing changed) without its record.
    virtual bool load_session(int32_t chat_type, const std::wstring& session_id);
    // Removes the tabs and then the panel from `host`.
    virtual bool destroy_record_panel(UiLib::VirtualWindowBase* host);
    // A history search in the local tab.
    virtual void search(const std::wstring& key);
    // Local (true) or server history; the server tab is made on its first showing.
    void show_tab(bool local);
    // The panel's place in its window may have been shown (a tab of the window selected): the
    // local tab reads its first page when it now shows.
    void notify_shown();

    const std::shared_ptr<panel_msg_record_local>& local_tab() const { return local_; }
    const std::shared_ptr<panel_msg_record_remote>& remote_tab() const { return remote_; }
    int32_t chat_type() const { return chat_type_; }
    const std::wstring& session_id() const { return session_id_; }

private:
    bool take_session(int32_t chat_type, const std::wstring& session_id);
    std::wstring own_page_name(const wchar_t* container);
    void release_tabs();

    UiLib::CTabLayoutUI* tab_layout_ = nullptr;
    std::shared_ptr<panel_msg_record_local> local_;
    std::shared_ptr<panel_msg_record_remote> remote_;
    kx::interface_base* info_ = nullptr;
    std::wstring session_id_;
    int32_t chat_type_ = 0;
};

}  // namespace qel::talkpane
