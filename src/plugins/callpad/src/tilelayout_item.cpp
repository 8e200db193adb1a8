/*
 * Builds a tile from its XML layout and shows one call party in it. DoInit must run first, because
 * set_state and refresh look up the controls it creates by name and skip missing ones. A new party
 * from set_info appears only after refresh.
 */
#include "tilelayout_item.h"

#include "callpad_plugin.h"
#include "face_image.h"
#include "number_helpers.h"
#include "uilib/dialog_builder.h"

namespace qel::callpad {

void tilelayout_item::DoInit() {
    CVerticalLayoutUI::DoInit();
    // All tiles share one builder: the first success loads the XML, and later tiles are created
    // from the markup it already holds. The flag is set only after a success, so a failed load is
    // tried again by the next tile.
    static UiLib::CDialogBuilder builder;
    static bool built = false;
    UiLib::CControlUI* content = built ? builder.Create(nullptr, GetManager(), this)
                                       : builder.Create(L"callpad/tilelayout_item.xml", nullptr, GetManager(), this);
    if (!content) return;
    built = true;
    SetFixedWidth(width);
    SetFixedHeight(height);
}

std::wstring tilelayout_item::get_number_normalised() const {
    std::wstring number = party_.number;
    normalise_number(number);
    return number;
}

void tilelayout_item::set_state(int32_t state) {
    state_ = state;
    UiLib::CControlUI* gif = FindControl(L"gif_status");
    UiLib::CControlUI* status = FindControl(L"btn_status");
    // Each change starts from a hidden animation and a visible icon; only state 0 swaps them, and
    // only if the animation exists. A state without a branch, such as 1, keeps the previous image.
    if (gif) gif->SetVisible(false);
    if (status) status->SetVisible(true);
    if (!status) return;
    if (state == 0) {
        status->SetBkImage(L"callpad/ico/calling.png");
        if (gif) {
            gif->SetVisible(true);
            status->SetVisible(false);
        }
    } else if (state == 2) {
        status->SetBkImage(L"callpad/ico/talking.png");
    } else if (state == 3) {
        status->SetBkImage(L"callpad/ico/end.png");
    }
}

void tilelayout_item::refresh() {
    const bool conference = is_conference_number(get_number_normalised().c_str(), plugin_.globals());
    if (auto* name = FindControl(L"lbl_session_name"))
        name->SetText(conference ? plugin_.language(L"callpad", L"conference").c_str() : party_.name.c_str());
    auto* face = FindControl(L"btn_session_face");
    if (!face) return;
    const std::wstring image =
        is_conference_number(party_.number.c_str(), plugin_.globals())
            ? L"file='callpad/ico/conference_100x100.png' dest='5,5,105,105'"
            : face_image_text(get_avatar_path(plugin_.globals(), party_.user_id), L"callpad/ico/face_100x100.png",
                              L"dest='5,5,105,105'");
    face->SetBkImage(image.c_str());
}

}  // namespace qel::callpad
