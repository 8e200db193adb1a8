#pragma once

#include <cstdint>

#include "sipua/play.h"
#include "uilib/event_center.h"
#include "uilib/virtual_window.h"

namespace qel::callpad {

class callpad_plugin;

// The audio page of the phone settings: microphone and speaker from the sound-card service,
// their volumes, the microphone loopback test and the speaker test sound.
class dlg_audio_setting : public UiLib::IVirtualWindow {
public:
    explicit dlg_audio_setting(callpad_plugin& plugin);
    ~dlg_audio_setting() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_audio_setting.xml"; }
    void DoInitVirtualWnd() override;

    // Refills a device combo (1 microphone, 2 speaker) from the service and selects its current
    // device without applying it again.
    void fill_device_combo(int kind);
    // The loopback test and the test sound still running stop (the page closes; while attached).
    void stop_tests();

private:
    static constexpr uint32_t guard_mic = 1;
    static constexpr uint32_t guard_speaker = 2;
    static constexpr uint32_t guard_ring = 4;

    void on_click(UiLib::TNotifyUI& msg);
    void on_item_select(UiLib::TNotifyUI& msg);
    void on_value_changed(UiLib::TNotifyUI& msg);
    void on_device_change(UiLib::EventArgs& args);
    void on_test_level(UiLib::EventArgs& args);
    void select_audio_device(int kind);
    void swap(const wchar_t* hide, const wchar_t* show);

    callpad_plugin& plugin_;
    uint32_t guards_ = guard_mic | guard_speaker | guard_ring;
    UiLib::EventHandler device_change_;
    UiLib::EventHandler test_level_;
};

// The camera page of the phone settings: the present cameras (the camera manager's list, the
// chosen one first) and a live preview of the choice in the page's preview area.
class dlg_camera_setting : public UiLib::IVirtualWindow {
public:
    explicit dlg_camera_setting(callpad_plugin& plugin) : plugin_(plugin) {}
    ~dlg_camera_setting() override { stop_preview(); }
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_camera_setting.xml"; }

    // Refills the combo and previews its first camera.
    void fill_camera_list();
    void stop_preview();
    bool previewing() const { return capture_ != nullptr; }

private:
    void on_camera_selected(UiLib::TNotifyUI& msg);
    sipua::play_factory* play_factory() const;
    // The preview's render over its area, made with the no-camera card when there is none; false
    // when it cannot be.
    bool show_preview();

    callpad_plugin& plugin_;
    sipua::if_camera_capture* capture_ = nullptr;
    sipua::if_video_render* render_ = nullptr;
};

// The phone settings, a page of the phone window over the call list and the pages: the answer
// mode of incoming calls and the device pages (audio, camera).
class dlg_setting : public UiLib::IVirtualWindow {
public:
    dlg_setting(callpad_plugin& plugin, dlg_camera_setting*& camera) : plugin_(plugin), camera_(camera) {}
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/callpad_setting.xml"; }
    void DoInitVirtualWnd() override;

    // 0 the audio page, 1 the camera page.
    void show_page(int page);

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI& msg);
    void set_answer_mode(int32_t mode);
    int32_t answer_mode() const;

    callpad_plugin& plugin_;
    // The phone window's camera page (attached after this page; null until then).
    dlg_camera_setting*& camera_;
};

}  // namespace qel::callpad
