#pragma once

#include <cstdint>
#include <string>
#include <uilib/container.h>
#include <uilib/tile_layout.h>

#include "homeview/member_order.h"

namespace UiLib {
class CButtonUI;
}

namespace qel::homeview {

// A member of a tribe in the member grid: the round face (grey while offline), a presence badge
// for mobile clients and hidden users, the name below.
class CMemberItemUI : public UiLib::CVerticalLayoutUI {
public:
    CMemberItemUI(uint32_t user_id, std::wstring name);

    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;

    // Applies the presence images over the face file `face`.
    void SetHeaderImage(const std::wstring& face);
    // Reads the presence and the face again.
    void UpdateStatus();
    void set_user(uint32_t user_id, const std::wstring& name);

    uint32_t user_id() const { return user_id_; }
    const std::wstring& name() const { return name_; }
    int role() const { return role_; }
    int presence() const { return presence_; }
    bool is_head_button(const UiLib::CControlUI* control) const;
    bool is_online() const;
    member_sort_key sort_key() const { return {role_, is_online(), name_}; }

    UiLib::CButtonUI* head() const { return head_; }
    UiLib::CControlUI* badge() const { return badge_; }

protected:
    void PaintText(QPainter& painter) override;

    int role_ = 0;

private:
    // Reads the presence (`failure` logged without one) and shows it over `face`, or over the
    // user's face file when null.
    void show_presence(const std::wstring* face, const wchar_t* failure);
    void apply_presence(const std::wstring& face, int device);

    uint32_t user_id_;
    std::wstring name_;
    int presence_ = 4;
    UiLib::CButtonUI* head_ = nullptr;
    UiLib::CControlUI* badge_ = nullptr;
};

// The member grid: tiles sorted by role, presence and name. Its first child may be another control
// (the add-member entry), which is never sorted or counted.
class CMemberLayoutUI : public UiLib::CTileLayoutUI {
public:
    UiLib::LPCTSTR GetClass() const override;

    // The limited sort orders by role and presence only.
    void sort(bool limited);
    int count_online() const;
    bool add(CMemberItemUI* tile) { return Add(tile); }

private:
    int first_tile_index() const;
};

}  // namespace qel::homeview
