#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>

#include "interface/pub/search_results.h"
#include "interface/search_panel_interface.h"
#include "popkit/search/search_results.h"
#include "popkit/search/tree_search_item.h"

namespace UiLib {
class CCheckBoxUI;
class CControlUI;
class CTreeViewUI;
}  // namespace UiLib
namespace qel::glb {
class ilocal_search;
}

namespace qel::popkit {

// What both search-result panels share: the debounced search, the result lists, the rows built
// from them and the face updates. A virtual window added into its host's container; UI thread
// only. The object counts references and goes with the last.
class panel_search_result_impl : public ipanel_search_result_interface,
                                 public UiLib::IVirtualWindow,
                                 public UiLib::IDialogBuilderCallback {
public:
    // The toolkit timer that debounces typing.
    static constexpr UiLib::UINT kSearchTimer = 4017;
    static constexpr UiLib::UINT kSearchDelayMs = 10;

    panel_search_result_impl();
    ~panel_search_result_impl() override;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"panel_search_result"; }

    bool create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) override;
    void Search(const wchar_t* key) override;
    void set_listener(ChooseUserDlgBase*) override {}
    void select_item(const wchar_t*, int32_t, bool) override {}
    void reset() override;
    void uncheck_all() override;

    // Kept for the slot order; does nothing.
    virtual void reserved() {}
    // The search proper, once the typing paused.
    virtual void search(const wchar_t* key) = 0;
    virtual void add_item(search_group group, search_result_info* hit, UiLib::CTreeNodeUI* after, bool main);
    virtual void fill_result(search_group group, tree_search_item_group* header, bool main);
    virtual void subscribe_face_events();
    virtual void unsubscribe_face_events();

    UiLib::CDuiString GetSkinFile() override { return L"popkit/panel_search_result.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR) override { return nullptr; }

    UiLib::CTreeViewUI* tree() const { return tree_; }
    UiLib::CControlUI* empty_label() const { return empty_; }
    const std::wstring& current_key() const { return key_; }
    const search_result_list& results(search_group group) const { return lists_[group]; }
    // The search the pending timer will run, now (tests drive the debounce with it).
    bool fire_search_timer();

protected:
    // Removes every row (the groups forget their last rows).
    void remove_all_rows();
    // The row's values by group (step A's table); false drops the hit.
    virtual bool row_values(search_group group, const search_result_info& hit, bool main,
                            search_item_data& data);
    // Builds the row of `data`; null when its skin gives nothing.
    virtual tree_search_item* build_item(const search_item_data& data);
    // The row's texts, face and tag.
    // What every row keeps of its data (tag, face, names), and what its built template shows.
    void fill_item(tree_search_item& row, const search_item_data& data);
    void fill_template(tree_search_item& row, const search_item_data& data);
    // Inserts `row` after `after` (appended when null); the first row after a reset is selected.
    void insert_row(tree_search_item* row, UiLib::CTreeNodeUI* after);
    // The found members of a group-member answer as person hits (at most kGroupListFull).
    void add_member_hits(const parlo::types::SearchGroupMemberInfo& found, bool* persons_full);
    // The rows of the tree as search rows (headers are skipped).
    std::vector<tree_search_item*> rows() const;
    // Selects the first row of the search, then shows the tree when it has rows, else the empty
    // label once `answered`.
    void update_visibility(bool answered);
    glb::ilocal_search* local_search() const { return local_search_; }

    std::array<search_result_list, search_group_count> lists_;
    std::array<UiLib::CTreeNodeUI*, search_group_count> last_rows_{};
    std::wstring key_;
    bool first_selected_ = false;
    // The search's first row, selected once the fill is done: a selection scrolls the row into view,
    // which lays out the window, once per fill rather than once more after its first row.
    tree_search_item* first_row_ = nullptr;
    std::weak_ptr<void> first_row_life_;
    // The person row whose card button shows (main panel).
    tree_search_item* toolbutton_row_ = nullptr;
    UiLib::CTreeViewUI* tree_ = nullptr;
    UiLib::CControlUI* empty_ = nullptr;

private:
    bool chat_record_values(const search_result_info& hit, search_item_data& data);
    bool function_values(const search_result_info& hit, search_item_data& data);
    std::wstring icon_path(const std::wstring& url) const;
    void show_group_tag(tree_search_item& row, const std::wstring& id);
    void on_timer(UiLib::TNotifyUI& msg);
    void OnEventUserFaceChange(UiLib::EventArgs& args);
    void OnEventTribeFaceChange(UiLib::EventArgs& args);
    void set_faces(UiLib::EventArgs& args, search_item_type type, const wchar_t* refusal);

    glb::ilocal_search* local_search_ = nullptr;
    UiLib::EventHandler on_user_face_;
    UiLib::EventHandler on_tribe_face_;
    bool faces_subscribed_ = false;
};

// The check box of a result row: popkit's 14 x 14 box, 24 from the row's top.
void style_row_check_box(UiLib::CCheckBoxUI& box);
// A row's face image attribute.
std::wstring face_image(const std::wstring& path);

}  // namespace qel::popkit
