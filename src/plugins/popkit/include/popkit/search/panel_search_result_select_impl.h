#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "popkit/module_events.h"
#include "popkit/search/panel_search_result_impl.h"

namespace qel::popkit {

// The search results of a member picker: persons only, each row with a check box kept in step
// with the picker's chosen list (in the picker's mobile mode two rows per person: by user id and
// by mobile number).
class panel_search_result_select_impl : public panel_search_result_impl {
public:
    panel_search_result_select_impl() = default;
    ~panel_search_result_select_impl() override;

    void on_key(uint32_t key) override;
    void set_listener(ChooseUserDlgBase* picker) override { picker_ = picker; }
    void select_item(const wchar_t* id, int32_t kind, bool checked) override;
    void search(const wchar_t* key) override;
    void fill_result(search_group group, tree_search_item_group* header, bool main) override;

    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;

    int64_t member_request() const { return member_request_; }
    std::vector<tree_search_item*> result_rows() const { return rows(); }

private:
    // The picker's mobile-mode rows of one hit: by user id, then by mobile number.
    void add_mobile_rows(const search_result_info& hit);
    tree_search_item* build_mobile_row(const search_item_data& data, bool mobile);
    // Disables what the picker excludes or requires, ticks what it requires or has chosen.
    void apply_check_states();
    void on_group_members(UiLib::EventArgs& args);
    void on_select_changed(UiLib::TNotifyUI& msg);
    void show_rows_or_empty();

    ChooseUserDlgBase* picker_ = nullptr;
    int64_t member_request_ = -1;
    bool members_pending_ = false;
    std::unique_ptr<module_subscription> members_;
};

}  // namespace qel::popkit
