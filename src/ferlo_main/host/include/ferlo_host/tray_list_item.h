#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ferlo_host/tray_msg_info.h"
#include "uilib/event_center.h"
#include "uilib/list.h"

namespace ferlo {

// A row of the tray list; it keeps its entry alive while it lives.
class tray_list_item : public UiLib::CListContainerElementUI {
public:
    // Rows are 48 pixels high, content or not.
    explicit tray_list_item(std::shared_ptr<tray_msg_info> entry) : entry_(std::move(entry)) {
        SetFixedHeight(48);
    }
    const std::shared_ptr<tray_msg_info>& entry() const { return entry_; }

protected:
    // Builds the row's content from `skin` with one builder per row class; false when it fails.
    bool build(const wchar_t* skin, struct tray_row_skin& shared);
    UiLib::CControlUI* find(const wchar_t* name) const;

    std::shared_ptr<tray_msg_info> entry_;
    UiLib::CControlUI* icon_ = nullptr;
    UiLib::CControlUI* name_ = nullptr;
    UiLib::CControlUI* count_ = nullptr;
    bool initialised_ = false;
};

// A chat or business-notice row: picture, name, badge, last line and the mention label; follows
// name, picture and sender-name changes while it lives.
class tray_list_item_chat : public tray_list_item {
public:
    explicit tray_list_item_chat(std::shared_ptr<tray_msg_info> entry);
    ~tray_list_item_chat() override;
    void DoInit() override;

    void set_icon(const std::wstring& path);
    void set_last_text(const std::wstring& text);
    void set_badge_style(int32_t muted);
    // The last line as shown: a tribe's sender name before the text, cut at 64 characters.
    static std::wstring shorten(const std::wstring& line);

private:
    void listen(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> handler);
    bool is_entry(UiLib::WPARAM id, int32_t type) const;

    UiLib::CControlUI* last_ = nullptr;
    UiLib::CControlUI* at_me_ = nullptr;
    std::vector<std::pair<UiLib::UINT, std::unique_ptr<UiLib::EventHandler>>> handlers_;
};

// A system-notice row: picture and name, never a count.
class tray_list_item_sys : public tray_list_item {
public:
    using tray_list_item::tray_list_item;
    void DoInit() override;
};

}  // namespace ferlo
