#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/event_center.h>
#include <uilib/menu_keeper.h>
#include <uilib/virtual_window.h>
#include <vector>

#include "interface/popkit_interface.h"
#include "popkit/file_record_rules.h"

namespace UiLib {
class CListUI;
}
namespace qel::data {
class irecv_file_record_op;
}

namespace qel::popkit {

class listitem_file_record;

// The files of one conversation: the local records and the service's list merged by message
// id, filtered by name, downloaded, opened, copied and removed from the list. UI thread only.
class panel_file_record_impl : public panel_file_record_interface,
                               public UiLib::IVirtualWindow,
                               public UiLib::IDialogBuilderCallback,
                               public UiLib::IMenuEventCallback {
public:
    panel_file_record_impl();
    ~panel_file_record_impl() override;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    bool create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                      UiLib::VirtualWindowBase* host) override;
    bool create_panel_in(int32_t chat_type, const wchar_t* session_id, UiLib::CControlUI* container,
                         UiLib::VirtualWindowBase* host) override;
    bool remove_panel(UiLib::VirtualWindowBase* host) override;
    bool set_session(int32_t chat_type, const wchar_t* session_id) override;
    bool set_session_ex(int32_t chat_type, const wchar_t* session_id) override;
    void reload_log() override;

    UiLib::CDuiString GetSkinFile() override { return L"popkit/panel_file_record.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    // The skin's root "FileRecordRoot" keeps the loading cover over itself.
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR class_name) override;
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    const std::vector<file_record_data>& records() const { return records_; }
    UiLib::CListUI* list() const { return list_; }
    std::vector<listitem_file_record*> rows() const;
    uint32_t request() const { return request_; }
    bool loading() const;

private:
    void ReloadLog();
    void add_record(file_record_data record);
    void add_row(const file_record_data& record);
    void sort_newest_first();
    void sort_by_header(const wchar_t* header, bool ascending);
    void show_loading(bool shown);
    // The list, or the line saying the conversation has no files when it has none.
    void show_list_or_empty_line();
    void update_toolbar();
    void remove_row(listitem_file_record* row);
    std::wstring sender_name(const std::wstring& sender_id) const;
    listitem_file_record* selected_row() const;

    void on_file_records(UiLib::EventArgs& args);
    void on_file_records_failed(UiLib::EventArgs& args);
    void on_recall_result(UiLib::EventArgs& args);
    void on_recalled(UiLib::EventArgs& args);
    void on_stored(UiLib::EventArgs& args);
    void take_stored_receives();
    void remove_recalled(const std::wstring& msg_id);

    void on_click(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI& msg);
    void on_text_changed(UiLib::TNotifyUI& msg);
    void on_item_dbclick(UiLib::TNotifyUI& msg);
    void on_menu(UiLib::TNotifyUI& msg);
    void delete_selected(listitem_file_record* row);
    void delete_file_only(listitem_file_record* row);
    void delete_checked();
    // The window the panel's questions stand over.
    UiLib::HWND box_owner();
    // Runs `step` once the handler on the stack has returned, unless this panel went meanwhile.
    void after_handler(std::function<void()> step);

    int32_t chat_type_ = 0;
    std::wstring session_id_;
    std::vector<file_record_data> records_;
    std::set<listitem_file_record*> checked_;
    uint32_t request_ = 0;
    data::irecv_file_record_op* stored_ = nullptr;
    UiLib::CListUI* list_ = nullptr;
    UiLib::CControlUI* search_ = nullptr;
    UiLib::CControlUI* toolbar_ = nullptr;
    UiLib::CControlUI* clear_search_ = nullptr;
    UiLib::CControlUI* loading_ = nullptr;
    UiLib::CControlUI* no_files_ = nullptr;
    listitem_file_record* menu_row_ = nullptr;
    std::vector<std::pair<UiLib::UINT, UiLib::EventHandler>> handlers_;
    bool registered_ = false;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::popkit
