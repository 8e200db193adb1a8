#pragma once

#include <memory>
#include <string>

#include "popkit/dlg_info_base.h"
#include "popkit/module_events.h"

namespace qel::glb {
class iuser_info;
}  // namespace qel::glb

namespace parlo::types {
struct EnterUserInfo;
}  // namespace parlo::types

namespace qel::popkit {

// The card of one user ("popkit\info_card\dlg_info_single.xml"): the header (face, name, id,
// signature, chat and add-friend buttons) over the person and enterprise pages; the own card
// also holds their edit pages and lets the user change the face.
class dlg_info_single : public dlg_info_base {
public:
    dlg_info_single();
    ~dlg_info_single() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_info_single"; }
    void InitWindow() override;
    const MessageMap* GetMessageMap() const override;

    bool show_info(const wchar_t* id) override;
    int is_group_card() const override { return 0; }
    void select_page(int index) override;
    void on_event0(UiLib::EventArgs& args) override;

    int32_t get_user_id() const;
    bool is_my_card() const;
    // The held record with one more reference (the caller's), null without one.
    glb::iuser_info* get_user_info() const;
    std::wstring get_sex_text() const;
    void show_person_page(int index);
    // The enterprise body's read-only (false) or edit page (true), the edit page filled from
    // `member` when one is given.
    void show_enterprise_page(bool edit, std::shared_ptr<parlo::types::EnterUserInfo> member);
    void set_enterprise_name(const std::wstring& name);
    void update_friend_button();

protected:
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\dlg_info_single.xml"; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void reread(bool fetch);
    void on_contact_changed(UiLib::EventArgs& args);
    void on_my_info(UiLib::EventArgs& args);
    void on_face_changed(UiLib::EventArgs& args);
    void on_friend_changed(UiLib::EventArgs& args);
    void on_mutual_enterprises(UiLib::EventArgs& args);
    void hold_record(glb::iuser_info* record);

    std::wstring user_id_;
    glb::iuser_info* record_ = nullptr;
    std::shared_ptr<card_page> person_readonly_, person_modify_, enterprise_readonly_, enterprise_modify_;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
    UiLib::CControlUI *head_ = nullptr, *add_friend_ = nullptr, *open_chat_ = nullptr, *name_ = nullptr,
                      *id_ = nullptr, *sign_ = nullptr, *person_option_ = nullptr, *enterprise_option_ = nullptr;
};

}  // namespace qel::popkit
