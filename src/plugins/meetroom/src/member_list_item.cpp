#include "member_list_item.h"

#include <uilib/dialog_builder.h>

#include "conf_manager.h"
#include "member_order.h"

namespace qel::meetroom {

namespace {

constexpr int row_height = 44;

UiLib::CDialogBuilder& row_builder() {
    static UiLib::CDialogBuilder builder;
    return builder;
}

// The state icon of a row; null leaves the icon as it is.
const wchar_t* state_image(int32_t state) {
    switch (state) {
        case MEMBER_OFFLINE:
            return L"file='meetroom/icon/offline.png' dest='0,10,42,30'";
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
    : user_id_(std::move(user_id)), name_(std::move(name)), avatar_(std::move(avatar)), state_(MEMBER_DIALING) {}

void MemberListItem::DoInit() {
    if (GetCount() > 0) return;
    static bool parsed = false;
    UiLib::CControlUI* content = parsed ? row_builder().Create(nullptr, m_pManager, this)
                                        : row_builder().Create(L"meetroom/MemberListItem.xml", nullptr, m_pManager, this);
    parsed = parsed || content;
    if (!content) return;
    SetFixedHeight(row_height);
    face_ = FindControl(L"btn_face");
    label_name_ = FindControl(L"lbl_name");
    talking_ = FindControl(L"btn_talking");
    recall_ = FindControl(L"btn_recall");
    label_state_ = FindControl(L"lbl_state");
    if (label_name_) label_name_->SetText(name_.c_str());
    if (face_ && !avatar_.empty()) face_->SetBkImage((L"file='" + avatar_ + L"'").c_str());
}

void MemberListItem::SetState(int32_t state) {
    if (recall_) recall_->SetVisible(false);
    state_ = state;
    const bool recall = state == MEMBER_OFFLINE || state == MEMBER_UNANSWERED;
    if (const wchar_t* image = state_image(state); image && label_state_) label_state_->SetBkImage(image);
    if (recall) ShowRecall(true);
}

void MemberListItem::ShowRecall(bool show) {
    if (recall_) recall_->SetVisible(show);
    if (show && talking_) talking_->SetVisible(false);
}

void MemberListItem::ShowTalking(bool show) {
    if (talking_) talking_->SetVisible(show);
    if (show && recall_) recall_->SetVisible(false);
}

}  // namespace qel::meetroom
