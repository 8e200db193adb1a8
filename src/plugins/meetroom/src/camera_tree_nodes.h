#pragma once

#include <cstdint>
#include <string>
#include <uilib/tree_view.h>

namespace qel::meetroom {

// One camera of the directory under its province in the conference window's camera tree, with
// all the device's data; its state icon shows whether it is the preview (1) or the shared video (2).
class CameraTreeNode final : public UiLib::CTreeNodeUI {
public:
    CameraTreeNode(std::wstring serial, std::wstring name, std::wstring cms_url, std::wstring rtmp_url,
                   std::wstring snapshot_url, int32_t type);

    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;

    const std::wstring& serial() const { return serial_; }
    const std::wstring& name() const { return name_; }
    const std::wstring& cms_url() const { return cms_url_; }
    const std::wstring& rtmp_url() const { return rtmp_url_; }
    const std::wstring& snapshot_url() const { return snapshot_url_; }
    int32_t type() const { return type_; }
    double longitude() const { return longitude_; }
    double latitude() const { return latitude_; }
    const std::wstring& title() const { return title_; }
    const std::wstring& address() const { return address_; }
    int32_t state() const { return state_; }

    void SetLocation(double longitude, double latitude, std::wstring title, std::wstring address);
    void SetRtmpUrl(std::wstring url) { rtmp_url_ = std::move(url); }
    // 1 the preview icon, any other value the share icon.
    void SetState(int32_t state);
    void HideState();
    void SetNameColor(UiLib::DWORD color);

private:
    std::wstring serial_, name_, cms_url_, rtmp_url_, snapshot_url_;
    int32_t type_;
    double longitude_ = 0;
    double latitude_ = 0;
    std::wstring title_, address_;
    int32_t state_ = 0;
    UiLib::CControlUI* name_label_ = nullptr;
    UiLib::CControlUI* state_label_ = nullptr;
};

// The row shown while a province's cameras load.
class CameraLoadingNode final : public UiLib::CTreeNodeUI {
public:
    void DoInit() override;
};

// The row of a province without cameras (or whose list could not be read).
class CameraNoDataNode final : public UiLib::CTreeNodeUI {
public:
    void DoInit() override;
};

// The camera tree: a click on a province row opens or closes it; a camera row only selects.
class CTreeViewCamera final : public UiLib::CTreeViewUI {
public:
    bool OnClickItem(void* param) override;
};

}  // namespace qel::meetroom
