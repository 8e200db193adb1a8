#pragma once

#include <cstdint>
#include <string>
#include <uilib/tree_view.h>

namespace qel::meetroom {

class CameraRequest;

// A province of the camera directory in the conference window's camera tree: its cameras load
// on the first expansion (one page of 30) and again from its refresh button.
class ProvinceTreeNode final : public UiLib::CTreeNodeUI {
public:
    // Load states.
    static constexpr int loading = 0;
    static constexpr int loaded = 1;
    static constexpr int empty = 2;

    ProvinceTreeNode(int32_t enterprise_id, int32_t department_id, int32_t province_id, const std::wstring& name);

    int32_t enterprise_id() const { return enterprise_id_; }
    int32_t department_id() const { return department_id_; }
    int32_t province_id() const { return province_id_; }
    int load_state() const { return load_state_; }
    bool requested() const { return requested_; }

    // Visible only while the row is expanded.
    void ShowRefresh(bool show);
    void SetLoadState(int state) { load_state_ = state; }
    void SetRequested(bool requested) { requested_ = requested; }
    void AddLoadingNode();
    bool HasCameraChild(const UiLib::CTreeNodeUI* row) const;
    // Every child row goes.
    void RemoveChildren();

    // "itemexpand": the first one asks for the cameras, for `asker` (its window's number).
    void OnItemExpand(CameraRequest* requests, uint64_t asker);
    void OnItemCollapse() { ShowRefresh(false); }
    // The refresh button: the cameras are asked for again.
    void Reload(CameraRequest* requests, uint64_t asker);

private:
    void RequestCameras(CameraRequest* requests, uint64_t asker);

    int32_t enterprise_id_;
    int32_t department_id_;
    int32_t province_id_;
    UiLib::CControlUI* name_label_ = nullptr;
    UiLib::CControlUI* refresh_ = nullptr;
    bool requested_ = false;
    int load_state_ = loading;
};

}  // namespace qel::meetroom
