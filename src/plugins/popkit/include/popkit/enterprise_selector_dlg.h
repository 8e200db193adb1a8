#pragma once

#include <cstdint>
#include <list>
#include <uilib/window_impl_base.h>

namespace UiLib {
class CListUI;
}  // namespace UiLib

namespace qel::glb {
class ienterprise_info;
}  // namespace qel::glb

namespace qel::popkit {

// Whether the signed-in user created enterprise `ent` or is one of its administrators (member
// identity 1 or more); false without the record.
bool manages_enterprise(glb::ienterprise_info* ent);

// The small modal list in which a user of several enterprises chooses one: the current
// (master) enterprise first, then by join time. Mode 1 offers only the enterprises the user
// created or administers.
class EnterpriseSelectorDlg : public UiLib::WindowImplBase {
public:
    // Runs the list over `parent` for `ent_ids` (empty: every cached enterprise); the chosen id,
    // or 0 when the window was closed without a choice.
    uint32_t run(UiLib::HWND parent, const std::list<uint32_t>& ent_ids, int mode);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"EnterpriseSelectorDlg"; }
    void InitWindow() override;
    const MessageMap* GetMessageMap() const override;

protected:
    UiLib::CDuiString GetSkinFile() override;

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnItemDbClick(UiLib::TNotifyUI& msg);
    void OnItemSelect(UiLib::TNotifyUI& msg);
    void add_row(uint32_t ent_id, glb::ienterprise_info* ent);

    std::list<uint32_t> ent_ids_;
    int mode_ = 0;
    UiLib::CListUI* list_ = nullptr;
};

}  // namespace qel::popkit
