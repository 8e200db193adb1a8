#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>
#include <vector>

#include "homeview/ver_busi_notice_layout.h"
#include "notice_pictures/picture_downloads.h"

namespace qel::data {
class IBizNoticeInfo;
}
namespace qel::curl {
class http_client_interface;
}
namespace UiLib {
class CButtonUI;
}

namespace qel::homeview {

class BusiNoticeItemBase;

// The right-hand area's page of the business notices of one notice type: newest first, a
// separator card below the unread ones, older pages loaded while the user scrolls down, the
// cards' pictures fetched in the background (notice_pictures), and the "read" announcement when
// the user asks for the new ones.
class dlg_busi_notice_panel : public UiLib::IVirtualWindow,
                              public UiLib::IDialogBuilderCallback,
                              public busi_notice_list_owner {
public:
    dlg_busi_notice_panel();
    ~dlg_busi_notice_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    // Shows the notices of `type_code` (null: logged, nothing changes).
    void show_curr_sel(const wchar_t* type_code);
    // A card for the notice unless one of its message id is there; false for a null notice,
    // a duplicate or a kind without a card.
    bool add_busi_item(data::IBizNoticeInfo* notice, bool is_new);
    // The separator card below the new notices, once per type.
    void AddNewMsgItem();
    // The next page of older notices of the type shown.
    void load_older_page();

    void load_next_page() override { load_older_page(); }
    void hide_new_msg_bar() override;

    const std::wstring& current_type() const { return type_code_; }
    int32_t new_count() const { return new_count_; }
    // The cards in display order (the separator among them).
    const std::vector<BusiNoticeItemBase*>& cards() const { return cards_; }
    BusiNoticeItemBase* separator() const { return separator_; }
    ver_busi_notice_layout* list() const { return list_; }

private:
    struct image_request {
        BusiNoticeItemBase* card = nullptr;
        int index = 0;
        std::wstring file;
    };

    void OnClick(UiLib::TNotifyUI& msg);
    void on_recv_busi_notice(UiLib::EventArgs& args);
    void on_recv_busi_notices(UiLib::EventArgs& args);
    void on_image_ready(UiLib::EventArgs& args);
    void on_image_failed(UiLib::EventArgs& args);
    void on_date_changed(UiLib::EventArgs& args);
    void on_busi_notice_open(UiLib::EventArgs& args);
    void register_events();
    void remove_events();

    BusiNoticeItemBase* make_card(data::IBizNoticeInfo* notice);
    void reorder();
    void show_new_msg_bar();
    // Mode 0: the notice's picture; 1 also the pictures of its multi-content children.
    void download(BusiNoticeItemBase* card, data::IBizNoticeInfo* notice, int mode);
    void fetch_image(const std::wstring& url, BusiNoticeItemBase* card, int index);
    void post_image_event(int32_t event_id, uint32_t key);
    // The requests a finished download answers: itself and those that waited for its file.
    std::vector<uint32_t> answered_requests(uint32_t key);

    ver_busi_notice_layout* list_ = nullptr;
    UiLib::CButtonUI* btn_new_msg_ = nullptr;
    UiLib::CControlUI* layout_new_msg_ = nullptr;
    curl::http_client_interface* http_ = nullptr;
    std::wstring type_code_;
    // Send time of the oldest notice shown; -1 none yet.
    int64_t oldest_time_ = -1;
    int32_t new_count_ = 0;
    bool separator_added_ = false;
    std::vector<BusiNoticeItemBase*> cards_;
    BusiNoticeItemBase* separator_ = nullptr;
    std::map<uint32_t, image_request> requests_;
    // Requests whose file a running download fetches, by file: the first one started it.
    std::map<std::wstring, std::vector<uint32_t>> waiting_;
    notice_pictures::picture_downloads downloads_;
    UiLib::EventHandler notice_handler_, notices_handler_, ready_handler_, failed_handler_, date_handler_,
        read_handler_;
};

}  // namespace qel::homeview
