#pragma once

#include <cstdint>

#include "uilib/types.h"

namespace UiLib {
class CPaintManagerUI;
class CLabelUI;
class CControlUI;
}  // namespace UiLib

namespace ferlo {

// The unread badge on the "message" tab button and the "new" tip on the "orgpane" one.
class main_badges {
public:
    explicit main_badges(UiLib::CPaintManagerUI& paint) : paint_(paint) {}

    // Timer 4002: the hidden badge floating in "main_tab" over the "message" button (once, and
    // only when the button exists).
    void create_badge();
    // Event 21276: the total of unread messages; above 0 shows it ("99+" from 100 on).
    void show_unread_total(int64_t count);
    // Event 21180: wparam 0 puts the "new" tip on "orgpane", anything else takes it away.
    void on_ent_list_empty(UiLib::WPARAM empty);

    UiLib::CLabelUI* badge() const { return badge_; }

private:
    UiLib::CControlUI* tab_button(const wchar_t* name) const;

    UiLib::CPaintManagerUI& paint_;
    UiLib::CLabelUI* badge_ = nullptr;
    UiLib::POINT button_at_{};
};

}  // namespace ferlo
