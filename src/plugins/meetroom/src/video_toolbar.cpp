#include "video_toolbar.h"

#include <algorithm>
#include <string>
#include <utility>
#include <uilib/dialog_builder.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/slider.h>

#include "conf_manager.h"
#include "dlg_wrapper.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/imain.h"
#include "interface/module_ids.h"
#include "map_page.h"
#include "rtmp_video_player.h"

namespace qel::meetroom {

namespace {

constexpr int full_volume = 100;

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"meetroom", key).GetData();
}

void show(UiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

}  // namespace

VideoToolbar::VideoToolbar(int32_t kind, int volume, conf_window_services services, DlgWrapper* owner)
    : kind_(kind), volume_(std::clamp(volume, 0, full_volume)), services_(std::move(services)), owner_(owner) {}

void VideoToolbar::DoInit() {
    if (GetCount() > 0) return;
    UiLib::CDialogBuilder builder;
    if (!builder.Create(L"meetroom/VideoToolbar.xml", nullptr, m_pManager, this)) return;
    title_ = FindControl(L"lbl_toolbar_title");
    share_ = FindControl(L"btn_share");
    close_ = FindControl(L"btn_close");
    volume_on_ = FindControl(L"btn_volume_enable");
    volume_off_ = FindControl(L"btn_volume_disable");
    slider_ = FindControl(L"sld_speaker");
    if (auto* slider = dynamic_cast<UiLib::CSliderUI*>(slider_)) slider->SetValue(volume_);
    ShowVolumeState(volume_ != 0);
    if (title_) title_->SetText(text(kind_ == 1 ? L"share_video_title" : L"preview_video_title").c_str());
    show(share_, kind_ == 0);
    show(close_, kind_ == 0);
}

VideoToolbar* VideoToolbar::Of(UiLib::CControlUI* control) {
    for (; control; control = control->GetParent())
        if (auto* toolbar = dynamic_cast<VideoToolbar*>(control)) return toolbar;
    return nullptr;
}

void VideoToolbar::ShowVolumeState(bool on) {
    show(volume_on_, on);
    show(volume_off_, !on);
}

void VideoToolbar::ApplyVolume(int volume) {
    volume_ = std::clamp(volume, 0, full_volume);
    if (auto* video = dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(kind_)))
        video->SetVolume(volume_);
}

void VideoToolbar::SetVolume(int volume) {
    ApplyVolume(volume);
    if (auto* slider = dynamic_cast<UiLib::CSliderUI*>(slider_)) slider->SetValue(volume_);
}

void VideoToolbar::OnValueChanged(UiLib::TNotifyUI& msg) {
    auto* slider = dynamic_cast<UiLib::CSliderUI*>(msg.pSender);
    if (!slider || msg.pSender != slider_) return;
    ApplyVolume(slider->GetValue());
    ShowVolumeState(volume_ != 0);
}

void VideoToolbar::OpenMap() {
    auto* video = dynamic_cast<rtmp_video_player*>(services_.manager->FindRtmpVideo(kind_));
    if (!video) return;
    const PacketSubject camera = video->Subject();
    const std::wstring url = map_page_url(UiLib::CPaintManagerUI::GetInstancePath().GetData(), camera.lat, camera.lng,
                                          camera.address, camera.title);
    kx::with_module<browser::browser_interface>(services_.host, kx::module_ids::browser, [&](auto& pages) {
        pages.open_url_ex(url.c_str(), 0, -1, nullptr, 0);
    });
}

void VideoToolbar::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_map") {
        OpenMap();
    } else if (name == L"btn_share") {
        if (services_.manager->GetCurrRoom() != 0 &&
            UiLib::MessageBoxW::Show(m_pManager->GetPaintWindow(), text(L"msgbox_text_set_share_video").c_str(),
                                     text(L"msgbox_title").c_str(),
                                     UiLib::MessageBoxW::MBB_OKCANCEL) != UiLib::MessageBoxW::MBR_FIRST)
            return;
        if (owner_) owner_->SetPanelVideoShare();  // last: closes this toolbar
    } else if (name == L"btn_close") {
        if (!owner_) return;
        owner_->ClosePanelVideoPreview();
        owner_->CloseToolbar(kind_);  // last: deletes this toolbar
    } else if (name == L"btn_volume_enable") {
        ShowVolumeState(false);
        SetVolume(0);
    } else if (name == L"btn_volume_disable") {
        ShowVolumeState(true);
        SetVolume(full_volume);
    }
}

}  // namespace qel::meetroom
