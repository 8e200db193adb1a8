/*
 * Gives a check box the picker's look and translates between the toolkit's box state and a single
 * int of unchecked, checked or partial. Partial is asked for before the plain tick when reading,
 * and has its own setter when writing, so a state read from one box can be written to another.
 */
#include "popkit/check_boxes.h"

#include <uilib/button.h>

namespace qel::popkit {

void style_check_box(UiLib::CCheckBoxUI& box) {
    static const wchar_t* const images[][2] = {
        {L"normalimage", L"public/checkbox/check_normal.png"},
        {L"hotimage", L"public/checkbox/check_hover.png"},
        {L"pushedimage", L"public/checkbox/check_down.png"},
        {L"disabledimage", L"public/checkbox/check_disable.png"},
        {L"selectedimage", L"public/checkbox/check_select_normal.png"},
        {L"selectedhotimage", L"public/checkbox/check_select_hover.png"},
        {L"selectedpushedimage", L"public/checkbox/check_select_down.png"},
        {L"selecteddisabledimage", L"public/checkbox/check_select_disable.png"},
        {L"partialimage", L"public/checkbox/check_indeterminate_normal.png"},
        {L"partialhotimage", L"public/checkbox/check_indeterminate_hover.png"},
        {L"partialpushedimage", L"public/checkbox/check_indeterminate_down.png"},
        {L"partialdisabledimage", L"public/checkbox/check_indeterminate_disable.png"},
    };
    box.SetFixedWidth(14);
    box.SetFixedHeight(14);
    for (const auto& [attribute, image] : images) box.SetAttribute(attribute, image);
}

int get_check_state(const UiLib::CCheckBoxUI& box) {
    if (box.IsPartial()) return partial;
    return box.GetCheck() ? checked : unchecked;
}

// A value that is neither partial nor checked clears the tick, because SetCheck receives the
// result of the comparison.
void set_check_state(UiLib::CCheckBoxUI& box, int state) {
    if (state == partial) {
        box.SetPartial();
    } else {
        box.SetCheck(state == checked);
    }
}

}  // namespace qel::popkit
