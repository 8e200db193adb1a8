#pragma once

#include <cstdint>
#include <uilib/container.h>
#include <uilib/notify.h>

#include "dlg_wrapper.h"

namespace qel::meetroom {

class DlgWrapper;

// The bar over one video of the conference window (kind 0 the preview, 1 the shared video; the
// kind is also the id of the video it controls): the title, the camera's map page, the volume,
// and for the preview sharing it into the meeting and closing it. A row of controls (skin
// meetroom/VideoToolbar.xml) in the window's toolbar strip, above the videos; the window hands
// it the notifications of its controls.
class VideoToolbar final : public UiLib::CHorizontalLayoutUI {
public:
    VideoToolbar(int32_t kind, int volume, conf_window_services services, DlgWrapper* owner);

    void DoInit() override;

    int32_t kind() const { return kind_; }
    int GetVolume() const { return volume_; }
    // Clamped to 0..100; the slider and the video follow.
    void SetVolume(int volume);
    void ShowVolumeState(bool on);

    void OnClick(UiLib::TNotifyUI& msg);
    void OnValueChanged(UiLib::TNotifyUI& msg);

    // The toolbar holding `control`, or null.
    static VideoToolbar* Of(UiLib::CControlUI* control);

private:
    void ApplyVolume(int volume);
    void OpenMap();

    int32_t kind_;
    int volume_;
    conf_window_services services_;
    DlgWrapper* owner_;
    UiLib::CControlUI* title_ = nullptr;
    UiLib::CControlUI* share_ = nullptr;
    UiLib::CControlUI* close_ = nullptr;
    UiLib::CControlUI* volume_on_ = nullptr;
    UiLib::CControlUI* volume_off_ = nullptr;
    UiLib::CControlUI* slider_ = nullptr;
};

}  // namespace qel::meetroom
