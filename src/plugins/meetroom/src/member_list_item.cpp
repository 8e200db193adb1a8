/*
 * Draws one member row whose controls are made late. The setters store state, recall and talking
 * in fields and pass them on to the controls that exist; the first placement with a manager builds
 * the controls and replays those fields. For that reason each control pointer is tested before
 * use, both for a row not yet placed and for a skin lacking that control.
 */
#include "member_list_item.h"

#include <uilib/dialog_builder.h>
#include <uilib/language.h>

#include "conf_manager.h"
#include "member_order.h"

namespace qel::meetroom {

namespace {

constexpr int row_height = 44;
// A member who left is drawn grey, face and name, and his state says so in words.
constexpr UiLib::DWORD name_colour = 0xFFE8EAED;
constexpr UiLib::DWORD left_colour = 0xFF80868B;
// A complete image description, unlike an avatar, which is a bare path and is wrapped in file=''
// when drawn.
constexpr const wchar_t* default_face = L"file='meetroom/icon/face.png' dest='8,8,24,24'";

UiLib::CDialogBuilder& row_builder() {
    static UiLib::CDialogBuilder builder;
    return builder;
}

// The state icon of a row; null leaves the icon as it is.
const wchar_t* state_image(int32_t state) {
    switch (state) {
        case MEMBER_OFFLINE:
            // An empty text is not null: it replaces the icon shown before with none.
            return L"";
        case MEMBER_UNANSWERED:
            return L"file='meetroom/icon/unanswer.png' dest='0,10,42,30'";
        case MEMBER_DIALING:
            return L"file='meetroom/icon/dial.png' dest='0,10,42,30'";
        case MEMBER_IN_MEETING:
            return L"";
        default:
            return nullptr;
    }
}

}  // namespace

MemberListItem::MemberListItem(std::wstring user_id, std::wstring name, std::wstring avatar)
    : user_id_(std::move(user_id)), name_(std::move(name)), avatar_(std::move(avatar)), state_(MEMBER_DIALING) {
    SetFixedHeight(row_height);
}

void MemberListItem::SetPos(UiLib::RECT rc) {
    // Once: a skin that gave nothing gives nothing the next time either.
    if (!made_ && m_pManager) {
        made_ = true;
        MakeControls();
    }
    // Comes after the controls are made, so that the base class lays them out in this same pass.
    UiLib::CListContainerElementUI::SetPos(rc);
}

void MemberListItem::MakeControls() {
    // Turns true only once a row was built. Later rows then create from the builder's parsed skin,
    // while after a failure the next row tries the file again. The flag and the builder have no
    // lock, so rows must be placed on one thread.
    static bool parsed = false;
    UiLib::CControlUI* content = parsed ? row_builder().Create(nullptr, m_pManager, this)
                                        : row_builder().Create(L"meetroom/MemberListItem.xml", nullptr, m_pManager, this);
    parsed = parsed || content;
    if (!content) return;
    talking_ = FindControl(L"btn_talking");
    recall_ = FindControl(L"btn_recall");
    label_state_ = FindControl(L"lbl_state");
    label_name_ = FindControl(L"lbl_name");
    face_ = FindControl(L"btn_face");
    if (label_name_) label_name_->SetText(name_.c_str());
    // A row told no state, or only one without an icon of its own, has null here and keeps the
    // skin's image.
    if (state_icon_ && label_state_) label_state_->SetBkImage(state_icon_);
    ShowMarks();
    ShowPresence();
}

void MemberListItem::ShowPresence() {
    const bool left = state_ == MEMBER_OFFLINE;
    if (face_) {
        // For a member who left, the avatar a.png gives "file='a.png' gray='true'".
        const std::wstring image = avatar_.empty() ? default_face : L"file='" + avatar_ + L"'";
        face_->SetBkImage((left ? image + L" gray='true'" : image).c_str());
    }
    if (label_name_) label_name_->SetTextColor(left ? left_colour : name_colour);
    if (label_state_) {
        label_state_->SetTextColor(left_colour);
        label_state_->SetText(left ? UiLib::CLanguageUI::GetString(L"meetroom", L"member_left").GetData() : L"");
    }
}

void MemberListItem::ShowMarks() {
    if (recall_) recall_->SetVisible(recall_shown_);
    if (talking_) talking_->SetVisible(talking_shown_);
}

// Sets the recall button afresh from the state: shown for a member who left or did not answer,
// hidden for others. The talking mark is cleared only when recall is shown; becoming a speaker
// does not turn it on, which takes ShowTalking.
void MemberListItem::SetState(int32_t state) {
    recall_shown_ = false;
    ShowMarks();
    state_ = state;
    const bool recall = state == MEMBER_OFFLINE || state == MEMBER_UNANSWERED;
    if (const wchar_t* image = state_image(state)) {
        // The icons are string literals, so keeping the bare pointer needs no copy or ownership.
        state_icon_ = image;
        if (label_state_) label_state_->SetBkImage(image);
    }
    if (recall) ShowRecall(true);
    ShowPresence();
}

void MemberListItem::ShowRecall(bool show) {
    recall_shown_ = show;
    // Showing one mark clears the other, but hiding it does not bring the other back.
    if (show) talking_shown_ = false;
    ShowMarks();
}

void MemberListItem::ShowTalking(bool show) {
    talking_shown_ = show;
    if (show) recall_shown_ = false;
    ShowMarks();
}

}  // namespace qel::meetroom
