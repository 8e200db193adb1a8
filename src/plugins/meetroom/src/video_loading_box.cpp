#include "video_loading_box.h"

#include <uilib/language.h>
#include <uilib/picture.h>

namespace qel::meetroom {

namespace {

constexpr UiLib::UINT picture_poll_ms = 100;
constexpr int share_label_width = 80;
constexpr UiLib::SIZE default_size{200, 40};

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"meetroom", key).GetData();
}

}  // namespace

VideoLoadingBox::VideoLoadingBox(int32_t kind, bool share_change) : kind_(kind), share_change_(share_change) {}

void VideoLoadingBox::InitWindow() {
    UiLib::CControlUI* loading = m_PaintManager.FindControl(L"lbl_loading");
    UiLib::CControlUI* name = m_PaintManager.FindControl(L"lbl_loading_name");
    if (loading && name) {
        if (kind_ == 1 && share_change_) {
            loading->SetText(text(L"video_share_change").c_str());
            const std::wstring shown = lookup_ ? lookup_(user_id_).name : std::wstring();
            name->SetText((shown.empty() ? user_id_ : shown).c_str());
            name->SetVisible(true);
            loading->SetFixedWidth(UiLib::CDpiAware::LogicalToDevice(share_label_width));
        } else {
            loading->SetText(text(L"video_loading").c_str());
        }
    }
    if (player_) UiLib::SetTimer(GetHWND(), picture_timer, picture_poll_ms);
}

void VideoLoadingBox::Centre(const UiLib::RECT& area) {
    UiLib::SIZE size = m_PaintManager.GetClientSize();
    if (size.cx == 0 || size.cy == 0) size = default_size;
    MoveWindow(area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 2);
}

void VideoLoadingBox::CloseBox() {
    player_ = nullptr;
    Close(1);
}

UiLib::LRESULT VideoLoadingBox::HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    if (msg == UiLib::WM_TIMER && wparam == picture_timer) {
        if (player_ && player_->HasPicture()) {
            player_->ForgetLoadingBox();
            player_ = nullptr;
            UiLib::KillTimer(GetHWND(), picture_timer);
            Close(1);
        }
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wparam, lparam);
}

void VideoLoadingBox::OnFinalMessage(UiLib::HWND hwnd) {
    if (player_) player_->ForgetLoadingBox();
    player_ = nullptr;
    WindowImplBase::OnFinalMessage(hwnd);
}

}  // namespace qel::meetroom
