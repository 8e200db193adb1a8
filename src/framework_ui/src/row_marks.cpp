#include "framework_ui/row_marks.h"

#include <uilib/label.h>
#include <uilib/language.h>

namespace qel::kx::ui {

namespace {

constexpr const wchar_t* kPcDest = L"29,26,40,40";
constexpr const wchar_t* kMobileDest = L"27,24,38,38";

constexpr tribe_tag kTribeTags[] = {
    {L"group_tag_inner", 0xff45abff},
    {L"group_tag_all", 0xffffaa48},
    {L"group_tag_depart", 0xffffaa48},
};

}  // namespace

presence_badge badge_of(int32_t device, int32_t presence, bool hidden_shown) {
    switch (device) {
        case 1:
            if (presence == 1) return {true, L"public/status/11X14/busy.png", kPcDest};
            if (presence == 2) return {true, L"public/status/11X14/leave.png", kPcDest};
            if (presence == 3 && hidden_shown) return {true, L"public/status/11X14/hide.png", kPcDest};
            return {true, nullptr, nullptr};
        case 2:
            return {true, L"public/status/11X14/ios.png", kMobileDest};
        case 4:
            return {true, L"public/status/11X14/android.png", kMobileDest};
        default:
            return {};
    }
}

const tribe_tag* tribe_tag_of(int32_t tribe_type) {
    return tribe_type >= 1 && tribe_type <= 3 ? &kTribeTags[tribe_type - 1] : nullptr;
}

void show_tribe_tag(UiLib::CLabelUI& tag, int32_t tribe_type) {
    tag.SetVisible(false);
    const tribe_tag* style = tribe_tag_of(tribe_type);
    if (!style) return;
    tag.SetText(UiLib::CLanguageUI::GetString(L"peoplepane", style->text_key));
    tag.SetBorderColor(style->colour);
    tag.SetTextColor(style->colour);
    tag.SetVisible(true);
}

}  // namespace qel::kx::ui
