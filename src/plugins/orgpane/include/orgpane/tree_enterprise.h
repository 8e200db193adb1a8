#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <uilib/tree_view.h>

#include "framework_ui/event_handlers.h"
#include "orgpane/directory_rows.h"

namespace parlo::types {
struct DeptMemberInfo;
}

namespace qel::orgpane {

class enterprise_node;
class dlg_impl;
struct department_node;

// The directory's tree: one row per enterprise of the signed-in user, the master enterprise first,
// the others by join time, and below the open one the rows of its open departments, all of them
// data on the toolkit's row source (`directory_rows`). It fetches the enterprise list, keeps the
// enterprises by id, hands the directory's changes to the enterprise and presence, picture and
// user changes to the member rows in view, and tells the panel which page to show and when the
// directory has settled.
class CTreeEnterpriseUI : public UiLib::CTreeViewUI {
public:
    CTreeEnterpriseUI();
    ~CTreeEnterpriseUI() override;

    void DoInit() override;
    bool OnFolderChanged(void* param) override;
    bool OnClickItem(void* param) override;
    bool OnDBClickItem(void* param) override;

    void SetOwner(dlg_impl* panel) { owner_ = panel; }
    void GetEntLst();
    // The enterprise's row (made and placed when missing; renamed otherwise); null for id 0.
    enterprise_node* AddEnterprise(uint32_t ent_id, const std::wstring& name, bool highlight);
    void RemoveEnterprise(uint32_t ent_id);
    enterprise_node* FindEnterprise(uint32_t ent_id) const;
    // After a row's load ended: the empty page without rows, and EVT_ENT_LIST_EMPTY once no row
    // is loading.
    void CheckLoadState();
    // The page of the row at `index`: the enterprise's state, the department's or the member's.
    void ShowNodePage(int index);
    void ShowDepartment(uint32_t ent_id, const std::wstring& depart_id);
    size_t enterprise_count() const { return enterprises_.size(); }
    // Opens or closes a department or an enterprise (which closes the others), loading it at its
    // first opening; `hint` as for `directory_rows::set_expanded`.
    void expand(department_node& node, bool expanded, int hint = -1);
    directory_rows& rows() { return *rows_; }
    // The selected row, or null.
    const directory_rows::shown_row* selected_row() const { return rows_->row(GetCurSel()); }
    // The enterprise whose row control `control` is or holds, or null.
    enterprise_node* enterprise_of(UiLib::CControlUI* control) const;

private:
    int GetEnterpriseInsertIndex(uint32_t ent_id) const;
    void on_ent_list(UiLib::EventArgs& args);
    void on_ent_info(UiLib::EventArgs& args);
    void on_master_changed(UiLib::EventArgs& args);
    void on_login_result(UiLib::EventArgs& args);
    void OnFaceChanged(UiLib::EventArgs& args);
    void OnStatusUpdate(UiLib::EventArgs& args);
    void OnEventDeptMemberInfoModify(UiLib::EventArgs& args);
    // The member card's answer: the enterprise's rows of the user show its name.
    void on_member_card(UiLib::EventArgs& args);
    // The row of the event's enterprise (wparam), or null.
    enterprise_node* event_enterprise(const UiLib::EventArgs& args) const;
    // The row a notification's sender shows, or null.
    const directory_rows::shown_row* row_of(void* param) const;
    // The handler of a sync event whose payload is a department id text.
    void on_department_event(UiLib::UINT id, const wchar_t* missing_payload,
                             void (enterprise_node::*apply)(const wchar_t*));
    // The handler of a membership event.
    void on_membership_event(UiLib::UINT id, const wchar_t* missing_row, const wchar_t* missing_payload,
                             void (enterprise_node::*apply)(const parlo::types::DeptMemberInfo*));
    void show_page(int page);

    // Made before the enterprises and let go after them: they tell it of their changes.
    std::unique_ptr<directory_rows> rows_;
    std::map<uint32_t, std::unique_ptr<enterprise_node>> enterprises_;
    dlg_impl* owner_ = nullptr;
    kx::event_handlers handlers_;
};

}  // namespace qel::orgpane
