#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <uilib/tree_view.h>

#include "framework_ui/event_handlers.h"
#include "orgpane/member_rows.h"

namespace parlo::types {
struct DeptMemberInfo;
}

namespace qel::orgpane {

class CNodeEnterpriseUI;
class dlg_impl;

// The directory's tree: one row per enterprise of the signed-in user, the master enterprise first,
// the others by join time. It fetches the enterprise list, keeps the rows by enterprise id, hands
// the directory's changes to the enterprise's row and presence, picture and user changes to the
// user's member rows, and tells the panel which page to show and when the directory has settled.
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
    CNodeEnterpriseUI* AddEnterprise(uint32_t ent_id, const std::wstring& name, bool highlight);
    void RemoveEnterprise(uint32_t ent_id);
    CNodeEnterpriseUI* FindEnterprise(uint32_t ent_id) const;
    // After a row's load ended: the empty page without rows, and EVT_ENT_LIST_EMPTY once no row
    // is loading.
    void CheckLoadState();
    void ShowNodePage(UiLib::CTreeNodeUI* row);
    void ShowDepartment(uint32_t ent_id, const std::wstring& depart_id);
    size_t enterprise_count() const { return rows_.size(); }
    // The member rows built, by user id.
    member_rows& members() { return members_; }

private:
    int GetEnterpriseInsertIndex(uint32_t ent_id) const;
    void on_ent_list(UiLib::EventArgs& args);
    void on_ent_info(UiLib::EventArgs& args);
    void on_master_changed(UiLib::EventArgs& args);
    void on_login_result(UiLib::EventArgs& args);
    void OnFaceChanged(UiLib::EventArgs& args);
    void OnStatusUpdate(UiLib::EventArgs& args);
    void OnEventDeptMemberInfoModify(UiLib::EventArgs& args);
    // The row of the event's enterprise (wparam), or null.
    CNodeEnterpriseUI* event_enterprise(const UiLib::EventArgs& args) const;
    // The handler of a sync event whose payload is a department id text.
    void on_department_event(UiLib::UINT id, const wchar_t* missing_payload,
                             void (CNodeEnterpriseUI::*apply)(const wchar_t*));
    // The handler of a membership event.
    void on_membership_event(UiLib::UINT id, const wchar_t* missing_row, const wchar_t* missing_payload,
                             void (CNodeEnterpriseUI::*apply)(const parlo::types::DeptMemberInfo*));
    void show_page(int page);

    std::map<uint32_t, CNodeEnterpriseUI*> rows_;
    dlg_impl* owner_ = nullptr;
    // Destroyed before the rows (the base class deletes them): it lets them go first.
    member_rows members_;
    kx::event_handlers handlers_;
};

}  // namespace qel::orgpane
