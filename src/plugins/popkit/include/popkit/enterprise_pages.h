#pragma once

#include <memory>
#include "interface/pub/enter_info_result.h"
#include <string>
#include <vector>
#include <uilib/container.h>

#include "popkit/module_events.h"
#include "popkit/person_pages.h"

namespace qel::glb {
class iemployee_info;
}  // namespace qel::glb

namespace qel::popkit {

// EVT_SHOW_DEPARTMENT: the directory opens a department (posted on the toolkit's global centre).
inline constexpr UiLib::UINT kShowDepartment = 21277;

// One department of a member on the enterprise page ("popkit\info_card\depart_item.xml"): its
// path ("A > B", elided at the front when too wide) and, with headships shown, the position.
class depart_item : public UiLib::CHorizontalLayoutUI {
public:
    depart_item();
    void setup(uint32_t ent_id, const std::wstring& depart_id, const std::wstring& path, uint32_t user_id,
               const std::wstring& position);
    const std::wstring& path() const { return path_; }
    const std::wstring& depart_id() const { return depart_id_; }
    // EVT_SHOW_DEPARTMENT with the department id as shared text and the enterprise id as wparam.
    void open_department() const;

private:
    uint32_t ent_id_ = 0;
    uint32_t user_id_ = 0;
    std::wstring depart_id_;
    std::wstring path_;
};

// The enterprises the viewer shares with the card's user, and the chosen one's member data and
// departments.
class panel_single_enterprise_readonly : public card_page_base {
public:
    explicit panel_single_enterprise_readonly(dlg_info_single& card);
    ~panel_single_enterprise_readonly() override;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_single_enterprise_readonly.xml"; }
    const MessageMap* GetMessageMap() const override;
    void request_mutual_enters();
    void load_departments(uint32_t ent_id);
    const std::vector<depart_item*>& departments() const { return rows_; }

private:
    void init_controls() override;
    void OnClick(UiLib::TNotifyUI& msg);
    void OnItemSelect(UiLib::TNotifyUI& msg);
    void on_mutual(UiLib::EventArgs& args);
    void on_member(UiLib::EventArgs& args);
    void on_directory(UiLib::EventArgs& args);
    uint32_t selected_ent() const;
    void show_member(const std::wstring& name, const std::wstring& mobile, const std::wstring& fax,
                     const std::wstring& phone, const std::wstring& extension, const std::wstring& email);

    dlg_info_single& owner_;
    std::vector<depart_item*> rows_;
    std::shared_ptr<parlo::types::EnterUserInfo> member_;
    glb::iemployee_info* employee_ = nullptr;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

// The own card's enterprise edit page: mobile, office telephone, fax and e-mail of one
// enterprise, saved through the bridge's enterprise facade.
class panel_single_enterprise_modify : public card_edit_page {
public:
    using card_edit_page::card_edit_page;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_single_enterprise_modify.xml"; }
    const MessageMap* GetMessageMap() const override;
    void UpdateEnterUserInfo(std::shared_ptr<parlo::types::EnterUserInfo> member);
    void DoSaveInfo() override;

private:
    void init_edit_controls() override;
    void leave_edit() override;
    void OnClick(UiLib::TNotifyUI& msg);
    void OnChanged(UiLib::TNotifyUI& msg);

    std::shared_ptr<parlo::types::EnterUserInfo> m_ptrEntUserInfo;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

}  // namespace qel::popkit
