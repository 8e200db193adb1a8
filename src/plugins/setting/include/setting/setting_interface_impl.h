#pragma once

#include "interface/host_plugin_interfaces.h"

namespace qel::setting {

// The object behind "setting_interface": one per process, made at registration and deleted by
// on_unregist; release does nothing, so callers may release it after every use.
class setting_interface_impl : public setting_interface {
public:
    const wchar_t* name() override { return interface_name; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    void release() override {}

    uint32_t show_setting(UiLib::HWND parent, int32_t page) override;
    void refresh_new_version_tip() override;
};

}  // namespace qel::setting
