#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/types.h>

#include "conf_windows.h"
#include "meeting_engine/qelconf.h"
#include "packet_subject.h"
#include "video_loading_box.h"

namespace qel::meetroom {

class ConfManager;

// One live RTMP video of the conference window (kind 0 the preview, 1 the shared video): the
// engine's RTMP player drawing on a renderer, the camera data that came with it, and a loading
// box over its area until the first picture. The manager owns it (the manager's RtmpVideo).
class rtmp_video_player final : public RtmpVideo, public picture_source {
public:
    // Made and filed with the manager; null (nothing made) when the manager holds that kind.
    static rtmp_video_player* Make(ConfManager& manager, UiLib::HWND host, int32_t kind,
                                   qelconf::if_video_renderer* renderer);
    ~rtmp_video_player() override;

    int32_t id() const override { return kind_; }
    UiLib::HWND owner() const override { return owner_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    void SetInfo(const std::wstring& serial, const std::wstring& url, const std::wstring& snapshot,
                 int32_t province, const std::wstring& user_id);
    void SetGis(double longitude, double latitude, const std::wstring& title, const std::wstring& address);
    // The loading box's option is its share-change flag; a refused URL is logged.
    void PlayVideo(const std::wstring& url, bool share_change);
    // In the host window's client coordinates.
    void SetRect(const UiLib::RECT& rect);
    void MoveLoadingBox(const UiLib::RECT& rect);
    void SetVolume(int volume);
    void SetFullScreen(bool full) { full_screen_ = full; }
    void SetHostWindow(UiLib::HWND host) { host_ = host; }
    void SetLookup(std::function<member_face(const std::wstring&)> lookup) { lookup_ = std::move(lookup); }

    bool HasPicture() override;
    void ForgetLoadingBox() override { box_open_ = false; }
    bool HasLoadingBox() const { return box_open_; }
    const VideoLoadingBox* loading_box() const { return box_open_ ? box_.get() : nullptr; }

    // The video's data as a room subject (the user id is the caller's to set).
    PacketSubject Subject() const;
    const std::wstring& url() const { return url_; }
    const std::wstring& serial() const { return serial_; }
    const std::wstring& snapshot() const { return snapshot_; }
    const std::wstring& user_id() const { return user_id_; }
    int32_t province() const { return province_; }
    const UiLib::RECT& rect() const { return rect_; }
    bool full_screen() const { return full_screen_; }
    UiLib::HWND host() const { return host_; }
    qelconf::if_rtmp_player* player() const { return player_; }

private:
    rtmp_video_player(UiLib::HWND host, int32_t kind, qelconf::if_video_renderer* renderer);
    const wchar_t* kind_word() const { return kind_ == 0 ? L"preview" : L"share"; }

    int32_t kind_;
    UiLib::RECT rect_{};
    qelconf::if_rtmp_player* player_ = nullptr;
    std::wstring url_, snapshot_, serial_, user_id_, title_, address_;
    int32_t province_ = 0;
    double longitude_ = 0;
    double latitude_ = 0;
    bool full_screen_ = false;
    UiLib::HWND host_;  // where it draws: the owner's panel or the full-screen window
    const UiLib::HWND owner_;
    bool same_url_ = false;
    std::unique_ptr<VideoLoadingBox> box_;
    bool box_open_ = false;
    std::function<member_face(const std::wstring&)> lookup_;
};

}  // namespace qel::meetroom
