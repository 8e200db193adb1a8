#pragma once

#include <uilib/container.h>

namespace qel::homeview {

// What the business-notice list asks of the page that owns it.
class busi_notice_list_owner {
public:
    virtual ~busi_notice_list_owner() = default;
    // The next page of notices after those shown.
    virtual void load_next_page() = 0;
    // Hides the bar announcing new notices above the list.
    virtual void hide_new_msg_bar() = 0;
};

// The vertical list of the business-notice page: scrolled to the bottom of a list taller than its
// place it asks its owner for more notices, scrolled to the top it hides the owner's new-notice
// bar. Wider than its column it keeps the column centred (its left inset).
class ver_busi_notice_layout : public UiLib::CVerticalLayoutUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;
    void SetScrollPos(UiLib::SIZE pos) override;
    void SetPos(UiLib::RECT rc) override;

    void set_owner(busi_notice_list_owner* owner) { owner_ = owner; }
    // The width of the column of cards in logical pixels (0: none).
    void set_centred_column(int width) { column_ = width; }

private:
    busi_notice_list_owner* owner_ = nullptr;
    int column_ = 0;
};

}  // namespace qel::homeview
