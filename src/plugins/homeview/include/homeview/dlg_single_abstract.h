#pragma once

#include <memory>
#include <string>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>
#include <vector>

namespace qel::glb {
class iperson_info;
}
namespace UiLib {
class CContainerUI;
}

namespace qel::homeview {

class command_single;
class contact_item;

// The summary of one user (skin "homeview/single_abstract.xml"): head, name, id, signature, the
// contact rows of the person record, the user's command row in "layout_command", and the buttons
// to add the user as a friend or send a message.
class dlg_single_abstract : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_single_abstract(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_single_abstract() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    // Shows the user of that decimal id (null or empty: logged, nothing changes).
    void init_info(const wchar_t* id);

    const std::wstring& user_id() const { return user_id_; }
    const std::vector<contact_item*>& rows() const { return rows_; }
    command_single* command() const { return command_.get(); }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void on_face_changed(UiLib::EventArgs& args);
    void on_info_changed(UiLib::EventArgs& args);
    void on_friends_changed(UiLib::EventArgs& args);
    // Appends the rows of one contact list; its size.
    int add_contact_list(int32_t type, const glb::iperson_info& person, bool separator, bool keep_blank);
    bool add_row(int32_t type, const std::wstring& value, bool show_icon, bool keep_blank);
    void clear_rows();
    UiLib::CControlUI* part(const wchar_t* name) const;
    void set_head(const std::wstring& file);
    bool shows(uint32_t user) const;

    std::shared_ptr<command_single> command_;
    UiLib::CContainerUI* list_ = nullptr;
    std::wstring user_id_;
    std::vector<contact_item*> rows_;
    UiLib::EventHandler face_handler_, info_handler_, friend_handler_;
};

}  // namespace qel::homeview
