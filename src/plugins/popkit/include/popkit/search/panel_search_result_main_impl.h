#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "popkit/module_events.h"
#include "popkit/search/panel_search_result_impl.h"

namespace qel::popkit {

// The main window's search results: departments, persons, tribes and functions from the local
// search, the group-member search and the message search merged as their answers come; Enter
// or a double click opens the chosen result.
class panel_search_result_main_impl : public panel_search_result_impl {
public:
    panel_search_result_main_impl() = default;
    ~panel_search_result_main_impl() override;

    void on_key(uint32_t key) override;
    void search(const wchar_t* key) override;

    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;

    // Opens what the tag names.
    void DoOpenSearchItem(const search_item_tag* tag);

    int64_t member_request() const { return member_request_; }
    int64_t message_request() const { return message_request_; }
    tree_search_item_group* header_of(search_group group) const;

private:
    void searchChatRecord();
    void searchFuntion(const wchar_t* key);
    // The group's header appended to the tree; null for an empty group.
    tree_search_item_group* make_header(search_group group);
    void on_group_members(UiLib::EventArgs& args);
    void on_message_totals(UiLib::EventArgs& args, bool success);
    void on_search_sel(UiLib::EventArgs& args);
    void on_click(UiLib::TNotifyUI& msg);
    void on_item_select(UiLib::TNotifyUI& msg);
    void show_more(tree_search_item_group& header);
    // The current row of the tree, null without one.
    UiLib::CTreeNodeUI* current_row() const;
    void open_current_and_close();
    void refill_member_groups(bool persons_were_empty, bool tribes_were_empty);

    std::array<tree_search_item_group*, search_group_count> headers_{};
    int64_t member_request_ = -1;
    int64_t message_request_ = -1;
    bool members_arrived_ = false;
    bool messages_arrived_ = false;
    std::wstring message_key_;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

}  // namespace qel::popkit
