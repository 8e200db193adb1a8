#pragma once

namespace UiLib {
class CCheckBoxUI;
}  // namespace UiLib

namespace qel::popkit {

// The toolkit's three check states as the pickers and lists count them.
enum check_state : int { unchecked = 0, checked = 1, partial = 2 };

// The check box of popkit's rows and lists: 14 x 14 with the twelve images of
// "public\checkbox\" (unticked, ticked and partial; normal, hot, pushed, disabled).
void style_check_box(UiLib::CCheckBoxUI& box);

int get_check_state(const UiLib::CCheckBoxUI& box);
// Shows `state`; any value but 1 and 2 unticks.
void set_check_state(UiLib::CCheckBoxUI& box, int state);

}  // namespace qel::popkit
