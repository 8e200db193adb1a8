#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/virtual_window.h>

namespace qel::talkpane {
class msg_record_interface;
}
namespace qel::popkit {
class panel_file_record_interface;
}

namespace qel::homeview {

// Session types the history tabs show.
enum history_session : int32_t { session_single = 0, session_tribe = 3, session_device = 4 };

// The chat-history tab of a summary page: the chat plug-in's history panel in "layout_msg_log"
// (skin "homeview/chat_log.xml"). Nothing is shown while the chat plug-in is missing; the next
// load asks again.
class dlg_chat_log : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_chat_log(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_chat_log() override;
    UiLib::CDuiString GetSkinFile() override;

    void load(int32_t session_type, const std::wstring& session_id);
    // Hands the panel back and lets it go.
    void close();
    bool has_panel() const { return panel_ != nullptr; }

private:
    talkpane::msg_record_interface* panel_ = nullptr;
};

// The file-history tab: popkit's file-record panel in "tab_content_file_history" (skin
// "homeview/file_log.xml").
class dlg_file_log : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_file_log(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_file_log() override;
    UiLib::CDuiString GetSkinFile() override;

    void load(int32_t session_type, const std::wstring& session_id);
    void close();
    bool has_panel() const { return panel_ != nullptr; }

private:
    popkit::panel_file_record_interface* panel_ = nullptr;
};

// The two history tabs of a summary page (its containers "chat_log" and "file_log"): each page
// exists only while its tab is chosen, so choosing a tab again builds a fresh embedded panel.
class history_tabs {
public:
    history_tabs(UiLib::IVirtualWindow& page, UiLib::VirtualWindowBase& host) : page_(page), host_(host) {}
    ~history_tabs() { close(); }
    history_tabs(const history_tabs&) = delete;
    history_tabs& operator=(const history_tabs&) = delete;

    // The chat log of the session (made when absent); the file log goes.
    void show_chat(int32_t session_type, const std::wstring& session_id);
    // The file log of the session (made when absent); the chat log goes.
    void show_files(int32_t session_type, const std::wstring& session_id);
    void close_chat();
    void close_files();
    void close() {
        close_chat();
        close_files();
    }

    dlg_chat_log* chat() const { return chat_.get(); }
    dlg_file_log* files() const { return files_.get(); }

private:
    template <class Page>
    void open(std::unique_ptr<Page>& slot, const wchar_t* container);

    UiLib::IVirtualWindow& page_;
    UiLib::VirtualWindowBase& host_;
    std::unique_ptr<dlg_chat_log> chat_;
    std::unique_ptr<dlg_file_log> files_;
};

}  // namespace qel::homeview
