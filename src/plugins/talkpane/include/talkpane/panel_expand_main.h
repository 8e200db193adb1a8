#pragma once

#include <map>
#include <memory>
#include <uilib/virtual_window.h>

namespace UiLib {
class CContainerUI;
class CControlUI;
class CTabLayoutUI;
class WindowImplBase;
}  // namespace UiLib

namespace qel::talkpane {

class frame_chat;
class packet_online_file;
class panel_expand_file_transfer;

// The expand area beside a conversation: tab headers ("HLayoutOptions") over the tabs' panels
// ("tabExpand"). Its one kind of tab is the file-transfer list; the area shows while a tab is
// open.
class panel_expand_main : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    static constexpr int32_t EXPAND_TAB_FILE_TRANSFER = 0;

    panel_expand_main(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window, frame_chat& frame);
    ~panel_expand_main() override;

    UiLib::CDuiString GetSkinFile() override;
    const MessageMap* GetMessageMap() const override;
    void DoInitVirtualWnd() override;

    std::shared_ptr<panel_expand_file_transfer> GetTab(int32_t kind, bool create);
    bool RemoveTab(panel_expand_file_transfer* panel);
    bool OnOnlineOpcode(int32_t state, const std::shared_ptr<packet_online_file>& packet);

private:
    bool CreateTab(int32_t kind);
    void OnClick(UiLib::TNotifyUI& msg);

    struct tab {
        std::shared_ptr<panel_expand_file_transfer> panel;
        UiLib::CControlUI* header = nullptr;
    };
    frame_chat& frame_;
    UiLib::CContainerUI* options_ = nullptr;
    UiLib::CTabLayoutUI* pages_ = nullptr;
    std::map<int32_t, tab> tabs_;
};

}  // namespace qel::talkpane
