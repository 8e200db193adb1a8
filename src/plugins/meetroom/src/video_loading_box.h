#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <uilib/window_impl_base.h>

#include "dlg_wrapper.h"

namespace qel::meetroom {

// What a loading box waits for: a player that tells whether it decoded a picture and forgets the
// box when the box ends.
class picture_source {
public:
    virtual bool HasPicture() = 0;
    virtual void ForgetLoadingBox() = 0;

protected:
    ~picture_source() = default;
};

// A borderless box over a video area while its stream starts; it closes itself on the first
// picture (checked on the UI thread by its own timer, so a box closed earlier is never reached).
class VideoLoadingBox final : public UiLib::WindowImplBase {
public:
    // kind 0 the preview, 1 the shared video; `share_change` names who changed the shared video.
    VideoLoadingBox(int32_t kind, bool share_change);

    void SetUserId(std::wstring user_id) { user_id_ = std::move(user_id); }
    void SetPlayer(picture_source* player) { player_ = player; }
    // The user cache's name of a user id (empty when unknown).
    void SetLookup(std::function<member_face(const std::wstring&)> lookup) { lookup_ = std::move(lookup); }
    // Moved, not resized, to the middle of the rectangle (screen pixels).
    void Centre(const UiLib::RECT& area);
    // Detaches the player, then closes with 1.
    void CloseBox();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"VideoLoadingBox"; }
    void InitWindow() override;
    UiLib::LRESULT HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;

    static constexpr UiLib::UINT_PTR picture_timer = 99992;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"meetroom/VideoLoadingBox.xml"; }

private:
    int32_t kind_;
    bool share_change_;
    std::wstring user_id_;
    picture_source* player_ = nullptr;
    std::function<member_face(const std::wstring&)> lookup_;
};

}  // namespace qel::meetroom
